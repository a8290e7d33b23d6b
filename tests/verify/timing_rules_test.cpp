/*
 * Checks CheckStreamTiming against packet lists written in milliseconds. Each case gives the
 * expected fault messages as substrings, in order, together with the time of each fault. Absent
 * times are marked by a negative millisecond value. The cases show that presentation times may be
 * reordered while decode times rise, and that a rule broken again later is reported only at its
 * first packet. An empty stream is a fault unless mayBeEmpty allows it.
 */
#include "verify/timing_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

// A packet with decode and presentation times in milliseconds; a negative time is absent.
TPacketRecord Packet(int64_t dtsMs, int64_t ptsMs) {
  TPacketRecord packet;
  // A negative input clears the flag, but the scaled negative value is still stored.
  packet.HasDts = dtsMs >= 0;
  packet.HasPts = ptsMs >= 0;
  packet.DtsUs = dtsMs * 1000;
  packet.PtsUs = ptsMs * 1000;
  return packet;
}

struct TimingCase {
  const char* name;
  std::vector<TPacketRecord> packets;
  // Passed straight through, so an empty list yields no fault, as in the "empty navigation" case.
  bool mayBeEmpty;
  // The expected faults' messages in order, each as a part of the message.
  std::vector<std::string> faults;
  // Matched to faults by position.
  std::vector<int64_t> faultTimesMs;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class StreamTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(StreamTiming, FindsEachBrokenRuleOnceAtItsFirstPacket) {
  const TimingCase& c = GetParam();
  // The stream label is fixed, so every message starts with it, for example "stream 0 (video)
  // holds no packet".
  const std::vector<TTimingFault> faults = CheckStreamTiming("stream 0 (video)", c.packets, c.mayBeEmpty);
  // The sizes must match first, so the loop's index stays within both vectors.
  ASSERT_EQ(faults.size(), c.faults.size());
  for (size_t i = 0; i < faults.size(); ++i) {
    EXPECT_NE(faults[i].Message.find(c.faults[i]), std::string::npos) << faults[i].Message;
    EXPECT_EQ(faults[i].TimeUs, c.faultTimesMs[i] * 1000) << faults[i].Message;
  }
}

// In "decode time falls back", decode times run 0, 40, 20, 10. Only packet 2 at 20 ms is reported,
// although packet 3 falls too. In "repeat far apart", presentation time 1000 recurs two packets
// later at packet 3 and is still caught.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamTiming,
    testing::Values(
        TimingCase{"sound", {Packet(0, 0), Packet(40, 120), Packet(80, 40), Packet(120, 80)}, false, {}, {}},
        TimingCase{"decode times only", {Packet(0, -1), Packet(40, -1), Packet(80, -1)}, false, {}, {}},
        TimingCase{"empty", {}, false, {"stream 0 (video) holds no packet"}, {0}},
        TimingCase{"empty navigation", {}, true, {}, {}},
        TimingCase{"decode time falls back",
                   {Packet(0, 0), Packet(40, 40), Packet(20, 80), Packet(10, 120)},
                   false,
                   {"decode time 0:00:00.020 of packet 2 does not rise after 0:00:00.040"},
                   {20}},
        TimingCase{"repeated times",
                   {Packet(0, 0), Packet(40, 40), Packet(40, 40), Packet(80, 80), Packet(80, 80)},
                   false,
                   {"packet 2 does not rise", "packet 2 repeats presentation time 0:00:00.040"},
                   {40, 40}},
        TimingCase{"repeat far apart",
                   {Packet(0, 0), Packet(40, 1000), Packet(80, 80), Packet(1000, 1000)},
                   false,
                   {"packet 3 repeats presentation time 0:00:01.000"},
                   {1000}}),
    [](const auto& info) {
      std::string name = info.param.name;
      // gtest names allow only letters, digits and underscores, so "decode times only" becomes
      // "decode_times_only".
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace korvel
