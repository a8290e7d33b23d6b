/*
 * FormatDifferenceRows builds the table every comparison shows: a heading row with the two titles,
 * the file names and the media formats, then, when both files fall in one join family, the
 * comparing family's own rows. AddDescriptionRows, AddStreamTypeRows and AddStreamPairRows are the
 * pieces a family's DifferenceRows uses to start its rows. When nothing from the format row onward
 * differs, AddRefusedField runs the family's strict checks again on the stream pair to name the
 * field that failed.
 */
#include "mediainfo/difference_rows.h"

#include "lang/lang.h"
#include "mediainfo/container_kind.h"
#include "mediainfo/media_families.h"
#include "mediainfo/strict_checks.h"

namespace korvel {
namespace {

// Reads Values1 and Values2 at each label's index; Add keeps the three columns the same length.
bool AnyRowDiffers(const TDifferenceRows& rows, size_t from) {
  for (size_t i = from; i < rows.Labels.size(); ++i)
    if (rows.Values1[i] != rows.Values2[i]) return true;
  return false;
}

// A refusal always has a visible reason: when the family's rows show the stream pair alike,
// the field the join check refused it for is named with both values.
void AddRefusedField(const QdMISameChk& chk, const TMediaFamily& family, TDifferenceRows& rows) {
  // The same guard as AddStreamPairRows: with unequal counts or no pair, no field can be named.
  if (chk.Info1->ComparableCount() != chk.Info2->ComparableCount() || !chk.Stream1 || !chk.Stream2) return;
  const QdMediaStream& p = *chk.Stream1;
  const QdMediaStream& q = *chk.Stream2;
  // Each value column calls text with its own file's stream first, so the two sides are swapped
  // between the columns.
  if (const StrictCheck* refused = FirstFailedCheck(family.Comparison.strictChecks, p, q))
    rows.Add(refused->field, refused->text(p, q), refused->text(q, p));
}

}  // namespace

void TDifferenceRows::Add(std::string label, std::string value1, std::string value2) {
  Labels.push_back(std::move(label));
  Values1.push_back(std::move(value1));
  Values2.push_back(std::move(value2));
}

std::string StreamTypeWord(uint8_t streamType) {
  switch (streamType) {
    case kStreamVideo: return LangStr("Base", "Video");
    case kStreamAudio: return LangStr("Base", "Audio");
    case kStreamText: return "Subtitle";
    case kStreamData: return "Data";
    default: return LangStr("Base", "Etc");
  }
}

void AddDescriptionRows(const QdMISameChk& chk, TDifferenceRows& rows) {
  rows.Add(LangStr("Base", "Stream") + " Count", std::to_string(chk.Info1->ComparableCount()),
           std::to_string(chk.Info2->ComparableCount()));
}

void AddStreamTypeRows(const QdMISameChk& chk, TDifferenceRows& rows) {
  // A missing stream reads as the word for kStreamOther.
  const auto word = [](const QdMediaStream* s) { return StreamTypeWord(s ? s->StreamType : uint8_t{kStreamOther}); };
  rows.Add(LangStr("Base", "Stream") + " " + LangStr("Base", "Type"), word(chk.Stream1), word(chk.Stream2));
}

// The count row is always added; the type row and the pair only when the counts agree and both
// streams are named.
std::optional<TStreamPair> AddStreamPairRows(const QdMISameChk& chk, TDifferenceRows& rows) {
  AddDescriptionRows(chk, rows);
  // With unequal counts the comparison never paired streams, so any pair in chk is stale.
  if (chk.Info1->ComparableCount() != chk.Info2->ComparableCount() || !chk.Stream1 || !chk.Stream2)
    return std::nullopt;
  AddStreamTypeRows(chk, rows);
  const QdMediaStream& p = *chk.Stream1;
  return TStreamPair{p, *chk.Stream2, p.StreamType == kStreamVideo, p.StreamType == kStreamAudio,
                     StreamTypeWord(p.StreamType)};
}

TDifferenceRows FormatDifferenceRows(const QdMISameChk& chk) {
  TDifferenceRows rows;
  // Without both descriptions not even the heading row is written.
  if (!chk.Info1 || !chk.Info2) return rows;
  const QdMediaInfo& a = *chk.Info1;
  const QdMediaInfo& b = *chk.Info2;
  rows.Add("", chk.Title1, chk.Title2);
  rows.Add(LangStr("Base", "FileName"), a.FileName.filename().string(), b.FileName.filename().string());
  rows.Add(LangStr("Base", "Media") + " " + LangStr("Base", "Format"), KindName(a.Kind, a.SubKind),
           KindName(b.Kind, b.SubKind));
  // Across families the kinds already say it all; the streams were never compared.
  const TMediaFamily* family = ComparingFamily(a.Kind);
  if (!IsSameKindFamily(a, b) || !family) return rows;
  // The index of the media format row. After heading, file name and format the size is 3, so this
  // is 2, and a kind difference within a family counts as a difference.
  const size_t firstCompared = rows.Labels.size() - 1;  // the kinds may differ within a family
  if (family->DifferenceRows) family->DifferenceRows(chk, rows);
  // Reached only when the format row and all the family's rows agree, so the refusal would
  // otherwise show no reason.
  if (!AnyRowDiffers(rows, firstCompared)) AddRefusedField(chk, *family, rows);
  return rows;
}

// Nothing is added for audio or for two unturned videos; 0 and 90 give "0°" and "90°".
void AddRotationRow(const TStreamPair& pair, TDifferenceRows& rows) {
  if (!pair.video || (pair.p.Rotation == 0 && pair.q.Rotation == 0)) return;
  const auto degrees = [](int32_t turn) { return std::to_string(turn) + "\u00B0"; };
  rows.Add("Rotation", degrees(pair.p.Rotation), degrees(pair.q.Rotation));
}

}  // namespace korvel
