/*
 * Checks IsSameFormat, which decides whether two media descriptions can be joined, for the AVI,
 * ASF, MPEG stream and MP4 families. Each parameterised case builds two Typical descriptions of
 * one family, alters only the second, and expects a yes or no. The QdMISameChk result is also
 * checked: it keeps pointers to the two descriptions and, when streams disagree, to the pair that
 * differs. The pairing helpers FindSameAviStream and FindSameMp4Track mark each stream they hand
 * out in the description's Matched flags. For that reason, every case that adds or removes streams
 * calls ClearMatched before the description is used.
 */
#include "mediainfo/same_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "avi/avi_same_format.h"
#include "mediainfo/container_kind.h"
#include "mp4/mp4_same_format.h"

namespace korvel {
namespace {

// Builds GUIDs that differ in their first byte, so an ASF case can make exactly one of a stream's
// media type GUIDs differ by swapping in another tag.
Guid GuidOf(uint8_t tag) {
  Guid g;
  g.bytes[0] = tag;
  return g;
}

// A typical two-stream description of each family, video first.
QdMediaInfo Typical(uint8_t kind) {
  QdMediaInfo info;
  info.Kind = kind;
  // Only the MP4 family uses a sub-kind here; the other families leave it at 0.
  info.SubKind = kind == kKindMp4Family ? kSubKindMp4 : 0;
  // v and a refer to the two streams just allocated, so the switch below fills in the description
  // in place.
  info.AllocStreams(2);
  QdMediaStream& v = info.Streams[0];
  QdMediaStream& a = info.Streams[1];
  v.Index = 0;
  a.Index = 1;
  v.StreamType = kStreamVideo;
  a.StreamType = kStreamAudio;
  v.Width = 720;
  v.Height = 576;
  // Rates are kept times 1000: 25000 means 25 frames a second.
  v.RateX1000 = 25000;
  switch (kind) {
    case kKindAvi:
      v.FourCC = FourCCFromText("XVID");
      v.FourCCClass = FourCCFromText("xvid");
      v.Format.assign(40, 1);
      // 44100 / 1152 = 38.28125 frames a second, stored times 1000 as 38281; the "VBR byte rate
      // and stream rate" case moves it to 38280.
      a.RateX1000 = 38281;  // MP3 frames of 1152 samples at 44100 Hz
      // MP3, stereo, 44100 Hz, 3984 bytes a second, blocks of 1152, as GStreamer writes it.
      a.Format = {0x55, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x90, 0x0F, 0x00, 0x00, 0x80, 0x04, 0x10, 0x00, 0x00, 0x00};
      break;
    case kKindAsf:
      // Three GUIDs per stream; the "subtype differs" case replaces the one at position 1.
      v.MediaTypeGuids = {GuidOf(1), GuidOf(2), GuidOf(3)};
      a.MediaTypeGuids = {GuidOf(4), GuidOf(5), GuidOf(6)};
      // The bit rate agrees with the description text below; the ASF cases vary one or both of
      // them to show when an odd bit rate is tolerated.
      a.BitRate = 128000;
      a.CodecDesc = "128 kbps, 44 kHz, stereo";
      break;
    case kKindMp4Family:
      v.TrackTypeName = "vide";
      v.MediaDataName = "avc1";
      v.TimeBase = 12800;
      // The MP4 cases treat video Extra2 as the sequence parameters and Extra3 as the picture
      // parameters, and audio Extra1 as the decoder configuration; video Extra1 is not varied by
      // any case.
      v.Extra1 = {1, 2};
      v.Extra2 = {0x67, 0x42};
      v.Extra3 = {0x68, 0xCE};
      a.TrackTypeName = "soun";
      a.MediaDataName = "mp4a";
      a.TimeBase = 44100;
      a.SampleRate = 44100;
      a.Channels = 2;
      // The same object type and MPEG-4 audio type the ISO reader reports for the AAC fixtures.
      a.EsdsObjectType = 0x40;
      a.Mpeg4AudioType = 2;
      a.Extra1 = {0x12, 0x10};
      break;
    default:  // the MPEG streams
      v.CodecId = 2;
      // Equal to Height here; the "1088 coded, 1080 shown" case changes only Height and stays
      // compatible, so the display height is what counts.
      v.DisplayHeight = 576;
      v.PixelFormat = 0;
      v.TimeBase = 11;
      a.CodecId = 86016;
      a.TimeBase = 11;
      a.SampleRate = 48000;
      a.Channels = 2;
      a.SampleFormat = 8;
      a.FrameSize = 1152;
      break;
  }
  return info;
}

// One parameterised case. name labels the case in test output, kind chooses the Typical
// description, and compatible is the answer IsSameFormat is expected to give.
struct ChangeCase {
  const char* name;
  uint8_t kind;
  std::function<void(QdMediaInfo&)> change;  // applied to the second description
  bool compatible;
};

// googletest finds this overload by argument-dependent lookup and prints only the case name for a
// failing parameter, not the whole struct with its std::function.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class SameFormatTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(SameFormatTest, JudgesJoinCompatibility) {
  const ChangeCase& c = GetParam();
  // a stays untouched, so any difference comes from the change applied to b.
  const QdMediaInfo a = Typical(c.kind);
  QdMediaInfo b = Typical(c.kind);
  c.change(b);
  QdMISameChk chk;
  EXPECT_EQ(IsSameFormat(&a, &b, &chk), c.compatible);
  // The result names both descriptions in argument order, whatever the verdict.
  EXPECT_EQ(chk.Info1, &a);
  EXPECT_EQ(chk.Info2, &b);
}

// These accessors assume Typical's order, video at 0 and audio at 1; after SwapStreams they point
// to the other stream.
QdMediaStream& Video(QdMediaInfo& i) { return i.Streams[0]; }
QdMediaStream& Audio(QdMediaInfo& i) { return i.Streams[1]; }
void Nothing(QdMediaInfo&) {}
// Swaps the whole streams, Index included, so the audio stream keeps Index 1 while it sits first;
// the "audio first" case being compatible shows that pairing does not go by position.
void SwapStreams(QdMediaInfo& i) { std::swap(i.Streams[0], i.Streams[1]); }

// For AVI, the case outcomes show the following. The video format bytes may differ, and so may the
// audio byte rate on its own. The audio format otherwise has to match byte for byte and in length,
// and the stream count has to match.
INSTANTIATE_TEST_SUITE_P(
    Avi, SameFormatTest,
    testing::Values(
        ChangeCase{"identical", kKindAvi, Nothing, true},
        ChangeCase{"audio first", kKindAvi, SwapStreams, true},
        ChangeCase{"same family handler", kKindAvi,
                   [](QdMediaInfo& i) {
                     // The handler changes too, but the family code differs from the "xvid" in
                     // Typical, so the pair is rejected.
                     Video(i).FourCC = FourCCFromText("DIV3");
                     Video(i).FourCCClass = FourCCFromText("mp43");
                   },
                   false},  // xvid against mp43
        ChangeCase{"other family", kKindAvi, [](QdMediaInfo& i) { Video(i).FourCCClass = FourCCFromText("divx"); }, false},
        ChangeCase{"other frame rate", kKindAvi, [](QdMediaInfo& i) { Video(i).RateX1000 = 29970; }, false},
        ChangeCase{"other height", kKindAvi, [](QdMediaInfo& i) { Video(i).Height = 480; }, false},
        ChangeCase{"video format bytes differ", kKindAvi, [](QdMediaInfo& i) { Video(i).Format.assign(44, 2); }, true},
        ChangeCase{"audio format differs", kKindAvi, [](QdMediaInfo& i) { Audio(i).Format[2] = 1; }, false},
        ChangeCase{"VBR byte rate alone", kKindAvi, [](QdMediaInfo& i) { Audio(i).Format[8] = 0x10; }, true},
        ChangeCase{"VBR byte rate and stream rate", kKindAvi,
                   [](QdMediaInfo& i) {
                     // Each change is tolerated on its own; together they fail, so the byte rate
                     // is only overlooked while the stream rate still matches.
                     Audio(i).Format[8] = 0x10;
                     Audio(i).RateX1000 = 38280;
                   },
                   false},
        ChangeCase{"audio block align differs", kKindAvi, [](QdMediaInfo& i) { Audio(i).Format[12] = 0x40; }, false},
        ChangeCase{"audio format longer", kKindAvi, [](QdMediaInfo& i) { Audio(i).Format.push_back(0); }, false},
        ChangeCase{"extra stream", kKindAvi, [](QdMediaInfo& i) { i.Streams.push_back(i.Streams[1]); i.ClearMatched(); },
                   false},
        ChangeCase{"other container", kKindAvi, [](QdMediaInfo& i) { i.Kind = kKindMp4Family; }, false}));

// For ASF, the case outcomes show that a video frame rate of 0 and any video bit rate are
// tolerated. An audio bit rate of 500 is tolerated only while the codec description still matches.
INSTANTIATE_TEST_SUITE_P(
    Asf, SameFormatTest,
    testing::Values(
        ChangeCase{"identical", kKindAsf, Nothing, true},
        ChangeCase{"audio bit rate doubled", kKindAsf, [](QdMediaInfo& i) { Audio(i).BitRate = 64000; }, false},
        ChangeCase{"audio bit rate unknown", kKindAsf, [](QdMediaInfo& i) { Audio(i).BitRate = 500; }, true},
        ChangeCase{"unknown bit rate, other codec", kKindAsf,
                   [](QdMediaInfo& i) {
                     Audio(i).BitRate = 500;
                     Audio(i).CodecDesc = "64 kbps";
                   },
                   false},
        ChangeCase{"video frame rate unknown", kKindAsf, [](QdMediaInfo& i) { Video(i).RateX1000 = 0; }, true},
        ChangeCase{"video frame rate differs", kKindAsf, [](QdMediaInfo& i) { Video(i).RateX1000 = 30000; }, false},
        ChangeCase{"video bit rate differs", kKindAsf, [](QdMediaInfo& i) { Video(i).BitRate = 1; }, true},
        ChangeCase{"subtype differs", kKindAsf, [](QdMediaInfo& i) { Video(i).MediaTypeGuids[1] = GuidOf(9); }, false},
        ChangeCase{"bit rate mode differs", kKindAsf, [](QdMediaInfo& i) { Audio(i).VbrMode = 2; }, false},
        ChangeCase{"width differs", kKindAsf, [](QdMediaInfo& i) { Video(i).Width = 640; }, false}));

// The MPEG program and transport stream kinds count as one family here, as the second case shows.
INSTANTIATE_TEST_SUITE_P(
    Ffm, SameFormatTest,
    testing::Values(
        ChangeCase{"identical", kKindMpegPs, Nothing, true},
        ChangeCase{"transport against program stream", kKindMpegPs, [](QdMediaInfo& i) { i.Kind = kKindMpegTs; }, true},
        ChangeCase{"1088 coded, 1080 shown", kKindMpegPs, [](QdMediaInfo& i) { Video(i).Height = 1088; }, true},
        ChangeCase{"display height differs", kKindMpegPs, [](QdMediaInfo& i) { Video(i).DisplayHeight = 480; }, false},
        ChangeCase{"pixel format differs", kKindMpegPs, [](QdMediaInfo& i) { Video(i).PixelFormat = 4; }, false},
        ChangeCase{"time base differs", kKindMpegPs, [](QdMediaInfo& i) { Audio(i).TimeBase = 90; }, false},
        ChangeCase{"frame size differs", kKindMpegPs, [](QdMediaInfo& i) { Audio(i).FrameSize = 1536; }, false},
        ChangeCase{"audio codec differs", kKindMpegPs, [](QdMediaInfo& i) { Audio(i).CodecId = 86019; }, false},
        ChangeCase{"ignored extra stream", kKindMpegPs,
                   [](QdMediaInfo& i) {
                     QdMediaStream data;
                     data.StreamType = kStreamData;
                     data.Ignored = true;
                     // Inserted first, ahead of the video, to show that an ignored stream neither
                     // counts nor shifts the pairing.
                     i.Streams.insert(i.Streams.begin(), data);
                     i.ClearMatched();
                   },
                   true},
        ChangeCase{"subtitle sizes differ", kKindMpegPs,
                   [](QdMediaInfo& i) {
                     // Resetting the whole stream first leaves no audio fields behind on the new
                     // text stream, while a keeps its audio stream.
                     Audio(i) = QdMediaStream{};
                     Audio(i).StreamType = kStreamText;
                     Audio(i).Width = 720;
                   },
                   false}));

// For MP4, the track language and the video time scale may differ; the audio time scale, parameter
// sets, decoder configuration and sample entry name may not.
INSTANTIATE_TEST_SUITE_P(
    Mp4, SameFormatTest,
    testing::Values(
        ChangeCase{"identical", kKindMp4Family, Nothing, true},
        ChangeCase{"other language", kKindMp4Family, [](QdMediaInfo& i) { Audio(i).Language = "jpn"; }, true},
        ChangeCase{"video time scale differs", kKindMp4Family, [](QdMediaInfo& i) { Video(i).TimeBase = 90000; }, true},
        ChangeCase{"audio time scale differs", kKindMp4Family, [](QdMediaInfo& i) { Audio(i).TimeBase = 48000; }, false},
        ChangeCase{"picture parameters differ", kKindMp4Family, [](QdMediaInfo& i) { Video(i).Extra3[1] = 0xCF; }, false},
        ChangeCase{"sequence parameters longer", kKindMp4Family, [](QdMediaInfo& i) { Video(i).Extra2.push_back(0); },
                   false},
        ChangeCase{"audio decoder config differs", kKindMp4Family, [](QdMediaInfo& i) { Audio(i).Extra1[1] = 0x08; },
                   false},
        ChangeCase{"ac-3 parameters differ", kKindMp4Family, [](QdMediaInfo& i) { Audio(i).Ac3Params[0] = 1; }, false},
        ChangeCase{"sample entry differs", kKindMp4Family, [](QdMediaInfo& i) { Video(i).MediaDataName = "hvc1"; },
                   false},
        ChangeCase{"skipped hint track", kKindMp4Family,
                   [](QdMediaInfo& i) {
                     QdMediaStream hint;
                     hint.TrackTypeName = "hint";
                     hint.Ignored = true;
                     // Marked Ignored, so the third track does not break the two-against-two
                     // count.
                     i.Streams.push_back(hint);
                     i.ClearMatched();
                   },
                   true}));

TEST(SameFormatArgumentsTest, MissingArgumentsLeaveTheResultUntouched) {
  QdMediaInfo a = Typical(kKindAvi);
  QdMediaInfo b = Typical(kKindAvi);
  QdMISameChk chk;
  // A missing description gives false, and chk is left unwritten, as the null checks below show.
  EXPECT_FALSE(IsSameFormat(&a, nullptr, &chk));
  EXPECT_FALSE(IsSameFormat(nullptr, &b, &chk));
  EXPECT_EQ(chk.Info1, nullptr);
  EXPECT_EQ(chk.Info2, nullptr);
  // Without a result object the answer is false, even for two identical descriptions.
  EXPECT_FALSE(IsSameFormat(&a, &b, nullptr));
}

TEST(SameFormatArgumentsTest, ADescriptionMatchesItself) {
  QdMediaInfo a;
  a.Kind = 77;  // not even a known kind
  QdMISameChk chk;
  // The same object on both sides matches, even with a kind no family handles.
  EXPECT_TRUE(IsSameFormat(&a, &a, &chk));
}

TEST(SameFormatResultTest, NamesThePairThatDiffers) {
  const QdMediaInfo a = Typical(kKindAvi);
  QdMediaInfo b = Typical(kKindAvi);
  SwapStreams(b);
  // Alters the first byte of b's audio format, which after the swap sits at position 0.
  b.Streams[0].Format[0] = 0x50;  // b's audio, now first
  QdMISameChk chk;
  EXPECT_FALSE(IsSameFormat(&a, &b, &chk));
  // The differing pair is reported by stream, so a's audio at 1 pairs with b's audio at 0 despite
  // the swap.
  EXPECT_EQ(chk.Stream1, &a.Streams[1]);
  EXPECT_EQ(chk.Stream2, &b.Streams[0]);
}

TEST(SameFormatResultTest, UnequalStreamCountsFailBeforeAnyStreamIsLookedAt) {
  const QdMediaInfo a = Typical(kKindMpegPs);
  QdMediaInfo b = Typical(kKindMpegPs);
  b.Streams.pop_back();
  b.ClearMatched();
  QdMISameChk chk;
  EXPECT_FALSE(IsSameFormat(&a, &b, &chk));
  // A count mismatch rejects before pairing, so no stream pointers are set.
  EXPECT_EQ(chk.Stream1, nullptr);
  EXPECT_EQ(chk.Stream2, nullptr);
}

TEST(StreamPairingTest, PrefersTheClosestStreamAndFallsBackToAnyUnmatched) {
  QdMediaInfo b = Typical(kKindAvi);
  b.Streams.push_back(b.Streams[1]);  // a second audio stream ...
  b.Streams[2].Index = 2;
  // The extra byte makes stream 2 differ from stream 1, which has the same type but the original
  // format.
  b.Streams[2].Format.push_back(7);  // ... whose format differs
  b.ClearMatched();
  // A copy, so it equals stream 2 exactly and stream 1 only partly.
  QdMediaStream wanted = b.Streams[2];

  // The exact twin wins over the first audio stream, which meets fewer criteria.
  EXPECT_EQ(FindSameAviStream(wanted, b), &b.Streams[2]);
  // Then the nearest remaining audio stream, then whatever is left.
  EXPECT_EQ(FindSameAviStream(wanted, b), &b.Streams[1]);
  // With both audio streams marked, the video stream is the only unmatched one left and is
  // returned although its type differs.
  EXPECT_EQ(FindSameAviStream(wanted, b), &b.Streams[0]);
  // Every stream is now marked, so the search finds nothing.
  EXPECT_EQ(FindSameAviStream(wanted, b), nullptr);
  EXPECT_TRUE(b.Matched[0] && b.Matched[1] && b.Matched[2]);
}

TEST(StreamPairingTest, Mp4TracksOfLaterClipsMapOntoTheFirstClipsTracks) {
  const QdMediaInfo first = Typical(kKindMp4Family);
  QdMediaInfo later = Typical(kKindMp4Family);
  SwapStreams(later);
  later.ClearMatched();
  // Each track of the first clip is paired by content, so the swapped later clip's video is found
  // at 1 and its audio at 0.
  EXPECT_EQ(FindSameMp4Track(first.Streams[0], later), &later.Streams[1]);
  EXPECT_EQ(FindSameMp4Track(first.Streams[1], later), &later.Streams[0]);
}

TEST(StreamPairingTest, AComparisonStartsFromFreshMatchedFlags) {
  const QdMediaInfo a = Typical(kKindAsf);
  QdMediaInfo b = Typical(kKindAsf);
  // Marking every stream would leave nothing to pair if the flags were kept; the true result shows
  // IsSameFormat clears them first.
  b.Matched.assign(2, true);  // left over from an earlier comparison
  QdMISameChk chk;
  EXPECT_TRUE(IsSameFormat(&a, &b, &chk));
}

}  // namespace
}  // namespace korvel
