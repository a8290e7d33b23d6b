/*
 * Holds the lead stream's packets from the key picture before last onward, and decodes short
 * stretches of them from a fresh start. The start is decoded once a packet arrives three pictures
 * past the first one. Each join is decoded once reading has passed the locator's expectation by
 * the tolerance and three pictures, and the end is decoded at Finish. The key picture found near
 * each join becomes that join's time, and the locator's next expectation is measured from there.
 * KeepLastGops trims the held packets after each decode and at each key picture once the start has
 * been decoded.
 */
#include "verify/join_windows.h"

#include <cstdlib>

#include "verify/verify_text.h"

namespace korvel {

TJoinWindows::TJoinWindows(TStreamDecoder& decoder, TJoinLocator& joinsOf, int64_t frameUs)
    : decoder_(decoder), locator_(joinsOf), frameUs_(frameUs) {}

void TJoinWindows::Add(const AVPacket& packet, const TPacketRecord& record) {
  // Packets without a shown time play no part: they neither start the output, nor are held, nor
  // move the joins.
  if (!record.HasShownTime()) return;
  const int64_t shown = record.ShownUs();
  if (!started_) {
    started_ = true;
    locator_.Start(shown);
    if (!record.Key) findings_.push_back({shown, 0, -1, "the output does not begin on a key picture"});
  }
  // The packet is cloned because the reader unreferences it right after Add; a clone that fails
  // leaves the packet out.
  THeld held{TPacketHandle(av_packet_clone(&packet)), record};
  if (!held.Packet) return;
  held_.push_back(std::move(held));
  // A new GOP lets the one before go, unless a join that it lies beyond is still open.
  const bool joinOpen = locator_.Pending() && shown > locator_.ExpectedUs() + locator_.ToleranceUs();
  // Trimming waits until the start has been decoded, or the beginning would be lost, and it holds
  // off while a join is overdue, so that join's GOP stays held.
  if (record.Key && !joinOpen && startDecoded_) KeepLastGops();

  // With frameUs 40000, TailUs is 120000: if the first picture is shown at 0, the start is decoded
  // when a packet shown after 120000 arrives.
  if (!startDecoded_ && shown > held_.front().Record.ShownUs() + TailUs()) {
    startDecoded_ = true;
    if (const auto problem = DecodeHeld())
      findings_.push_back({problem->TimeUs, 0, -1, "the beginning does not decode: " + problem->Message});
    KeepLastGops();
  }
  while (locator_.Pending() && shown > locator_.ExpectedUs() + locator_.ToleranceUs() + TailUs()) CloseJoin();
}

void TJoinWindows::CloseJoin() {
  const int32_t join = locator_.Join();
  const int64_t expected = locator_.ExpectedUs();
  TJoinCheck check{join, expected, true, {}, std::nullopt};
  // The search reaches up to a tolerance past the expected place; the check that follows also
  // rejects a key more than a tolerance before it.
  const size_t key = LastKeyUpTo(expected + locator_.ToleranceUs());
  const bool keyInPlace =
      key < held_.size() && std::llabs(held_[key].Record.ShownUs() - expected) <= locator_.ToleranceUs();
  if (keyInPlace) {
    check.TimeUs = held_[key].Record.ShownUs();
  } else {
    findings_.push_back({expected, join + 1, join, "clip " + std::to_string(join + 2) +
                                                       " does not begin on a key picture (its first pictures need "
                                                       "pictures of the clip before)"});
    check.DecodedCleanly = false;
    check.Problem = "no key picture where the clip begins";
  }
  // Without a key in place, decoding starts from the oldest held packet.
  if (const auto problem = DecodeHeld(key < held_.size() ? key : 0)) {
    // Join k lies between clip k and clip k + 1, so a problem shown before the join's time belongs
    // to the clip that ends there.
    findings_.push_back({problem->TimeUs, problem->TimeUs < check.TimeUs ? join : join + 1, join,
                         "the pictures around the join do not decode: " + problem->Message});
    // A missing key keeps its own message; only a clean join takes the decode problem as its
    // Problem.
    if (check.DecodedCleanly) check.Problem = problem->Message + " at " + OutputTimeText(problem->TimeUs);
    check.DecodedCleanly = false;
  }
  joins_.push_back(check);
  locator_.Found(check.TimeUs);
  KeepLastGops();
}

void TJoinWindows::Finish() {
  if (!started_) return;
  if (!startDecoded_) {
    startDecoded_ = true;
    if (const auto problem = DecodeHeld())
      findings_.push_back({problem->TimeUs, 0, -1, "the beginning does not decode: " + problem->Message});
    KeepLastGops();
  }
  while (locator_.Pending()) CloseJoin();
  // The end is judged from the last key picture on, with the GOP before it decoded first as
  // reference; with no key held, every problem counts.
  const size_t lastKey = LastKeyUpTo(INT64_MAX);
  const int64_t judgedFromUs = lastKey < held_.size() ? held_[lastKey].Record.ShownUs() : INT64_MIN;
  if (const auto problem = DecodeHeld(0, judgedFromUs))
    findings_.push_back({problem->TimeUs, -1, -1, "the end does not decode: " + problem->Message});
  held_.clear();
}

std::optional<TDecodeProblem> TJoinWindows::DecodeHeld(size_t first, int64_t judgedFromUs) {
  if (first >= held_.size()) return std::nullopt;
  const auto counts = [&](const std::optional<TDecodeProblem>& problem) {
    return problem && problem->TimeUs >= judgedFromUs;
  };
  decoder_.Restart();
  std::optional<TDecodeProblem> found;
  for (size_t i = first; i < held_.size(); ++i) {
    std::optional<TDecodeProblem> problem = decoder_.Decode(*held_[i].Packet);
    // Every packet is still decoded after the first counted problem, so the decoder's state stays
    // whole until the drain.
    if (!found && counts(problem)) found = std::move(problem);
  }
  std::optional<TDecodeProblem> drained = decoder_.Drain();
  // A problem found only while draining is reported only if nothing earlier counted.
  return found ? found : (counts(drained) ? drained : std::nullopt);
}

size_t TJoinWindows::LastKeyUpTo(int64_t timeUs) const {
  // The unsigned countdown visits every index down to 0 without wrapping.
  for (size_t i = held_.size(); i-- > 0;)
    if (held_[i].Record.Key && held_[i].Record.ShownUs() <= timeUs) return i;
  return held_.size();
}

void TJoinWindows::KeepLastGops() {
  int keys = 0;
  for (size_t i = held_.size(); i-- > 0;) {
    // Stops at the second key picture counted from the end and erases everything before it; with
    // fewer than two keys held, nothing is dropped.
    if (!held_[i].Record.Key || ++keys < 2) continue;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

}  // namespace korvel
