// The ASF analyzer on the fixtures and on files built in memory: stream types, sizes, frame
// rates, codec names and descriptions, VBR modes, the "Seekable" attribute as IndexOK, refused
// files, and the rows of the difference table for two ASF files.
#include "wmv/wmv_media_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "base/byte_view.h"
#include "base/file_read.h"
#include "base/fourcc.h"
#include "lang/lang.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/container_kind.h"
#include "mediainfo/difference_rows.h"
#include "mediainfo/same_format.h"
#include "wmv/wmv_differences.h"
#include "produce/english_texts.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "wmv/asf/asf_guids.h"
#include "wmv/asf/asf_test_file.h"

namespace korvel {
namespace {

using asf_test::AsfTestFile;
using asf_test::Bytes;
using test::Fixture;

// The codec names checked below depend on which of these two FourCCs a video stream carries: WMV3
// streams are expected as "Windows Media Video V9" and WMV2 streams as "Windows Media Video V8".
constexpr FOURCC kWmv3 = MakeFourCC('W', 'M', 'V', '3');
constexpr FOURCC kWmv2 = MakeFourCC('W', 'M', 'V', '2');
// The rate tests expect this frame time to come out as RateX1000 29970 and as "29.970 fps" in the
// description.
constexpr uint64_t kNtscFrameTime = 333667;  // 100 ns: 29.97 frames per second

// Extended stream properties that give a stream its average time per frame (100 ns).
std::vector<uint8_t> FrameTime(uint16_t stream, uint64_t averageTimePerFrame) {
  Bytes b;
  // The body follows the ASF Extended Stream Properties layout: start time, end time, eight 32-bit
  // fields, then the stream number, language index, average time per frame, and the name and
  // payload-extension counts.
  b.U64(0).U64(0);
  for (int field = 0; field < 8; ++field) b.U32(0);  // rates, buffers, object size, flags
  // Both trailing counts are zero, so the object ends right after them and carries no names or
  // payload extension systems.
  b.U16(stream).U16(0).U64(averageTimePerFrame).U16(0).U16(0);
  return asf_test::AsfObject(asf::kExtendedStreamPropertiesObject, b.Get());
}

// One 640 x 480 video stream, numbered 1, whose frame time is attached through the header
// extension; several tests and the pairs table reuse it.
AsfTestFile NtscVideo(FOURCC codec) {
  AsfTestFile f;
  f.Video(1, codec, 640, 480).ExtensionObject(FrameTime(1, kNtscFrameTime));
  return f;
}

// Builds the file bytes and writes them into the temporary folder; the folder's lifetime bounds
// the returned path.
std::filesystem::path Write(const test::TempDir& dir, const std::string& name, const AsfTestFile& f) {
  const auto file = dir / name;
  test::WriteFileBytes(file, f.Build());
  return file;
}

// ffprobe must be on the path; with csv=p=0 it prints the sizes as "width,height" and a newline,
// which is the form the fixture test rebuilds from the analyzer's fields.
std::string FfprobeVideoSize(const std::filesystem::path& file) {
  return test::RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " +
                          test::Quoted(file))
      .out;
}

// The two fixtures differ only in the index, so only IndexOK is expected to change between them.
TEST(WmvMediaInfo, FixturesAreDescribedWithIndexOKFromSeekable) {
  struct Case {
    const char* file;
    bool indexOK;
  };
  for (const Case& c : {Case{"asf_wmv2.wmv", true}, Case{"asf_wmv2_noindex.wmv", false}}) {
    SCOPED_TRACE(c.file);
    QdMediaInfo info;
    // The generic entry point must route the file to the ASF analyzer, which the Kind check
    // confirms.
    ASSERT_TRUE(AnalyzeMediaFile(Fixture(c.file), info));
    EXPECT_EQ(info.Kind, kKindAsf);
    EXPECT_EQ(info.FileName, Fixture(c.file));
    EXPECT_EQ(info.IndexOK, c.indexOK);
    ASSERT_EQ(info.StreamCount(), 2);
    EXPECT_EQ(info.ComparableCount(), 2);
    const QdMediaStream& video = info.Streams[0];
    EXPECT_EQ(video.Index, 0);
    EXPECT_EQ(video.StreamType, kStreamVideo);
    EXPECT_EQ(video.CodecName, "Windows Media Video V8");
    // Comparing with ffprobe checks the size against an independent reader instead of fixed
    // numbers.
    EXPECT_EQ(std::to_string(video.Width) + "," + std::to_string(video.Height) + "\n", FfprobeVideoSize(Fixture(c.file)));
    // The muxer states no frame time, so the rate is unknown and the description has the size only.
    EXPECT_EQ(video.CodecDesc, std::to_string(video.Width) + " x " + std::to_string(video.Height));
    // Zero stands for an unknown rate, and with it no "fps" part is added to CodecDesc.
    EXPECT_EQ(video.RateX1000, 0);
    EXPECT_EQ(video.MediaTypeGuids[0], asf::WMMEDIATYPE_Video);
    EXPECT_EQ(video.MediaTypeGuids[1], asf::FourCCGuid(kWmv2));
    EXPECT_EQ(video.MediaTypeGuids[2], asf::WMFORMAT_VideoInfo);
    const QdMediaStream& audio = info.Streams[1];
    EXPECT_EQ(audio.Index, 1);
    EXPECT_EQ(audio.StreamType, kStreamAudio);
    // wmav2 is format tag 0x0161, which the table names whatever else would know it.
    EXPECT_EQ(audio.CodecName, "Windows Media Audio V9");
    EXPECT_EQ(audio.CodecDesc, "44,100 Hz, 16 bits, Mono");
    EXPECT_EQ(audio.BitRate, 128000u);
    EXPECT_EQ(audio.VbrMode, kVbrConstant);
  }
}

// A stream with a frame time, one with an unknown FourCC and none, and a quality-mode audio stream
// are built into one file.
TEST(WmvMediaInfo, BuiltStreamsGetSizeRateNameAndVbrMode) {
  AsfTestFile f = NtscVideo(kWmv3);
  f.Video(2, MakeFourCC('Z', 'Q', 'X', '9'), 320, 240);
  // Stream 3 is expected to come out in quality mode, as the quality-mark VBR case below does.
  f.Audio(3, 0x0161, 0x7FFFFF5A);
  test::TempDir dir;
  QdMediaInfo info;
  ASSERT_TRUE(DescribeWmvFile(Write(dir, "built.wmv", f), info));
  EXPECT_EQ(info.Kind, kKindAsf);
  EXPECT_FALSE(info.IndexOK);  // no index object: not seekable
  ASSERT_EQ(info.StreamCount(), 3);
  const QdMediaStream& wmv3 = info.Streams[0];
  EXPECT_EQ(wmv3.StreamType, kStreamVideo);
  EXPECT_EQ(wmv3.CodecName, "Windows Media Video V9");
  EXPECT_EQ(wmv3.Width, 640);
  EXPECT_EQ(wmv3.Height, 480);
  EXPECT_EQ(wmv3.RateX1000, 29970);
  EXPECT_EQ(wmv3.CodecDesc, "640 x 480, 29.970 fps");
  const QdMediaStream& unknown = info.Streams[1];
  EXPECT_EQ(unknown.StreamType, kStreamVideo);
  EXPECT_EQ(unknown.CodecName, "Unknown Codec");
  EXPECT_EQ(unknown.CodecDesc, "320 x 240");
  EXPECT_EQ(unknown.RateX1000, 0);
  const QdMediaStream& audio = info.Streams[2];
  // Index is the position in Streams, 0 to 2, not the ASF stream number 3.
  EXPECT_EQ(audio.Index, 2);
  EXPECT_EQ(audio.StreamType, kStreamAudio);
  EXPECT_EQ(audio.CodecName, "Windows Media Audio V9");
  EXPECT_EQ(audio.CodecDesc, "44,100 Hz, 16 bits, Stereo");
  EXPECT_EQ(audio.VbrMode, kVbrQuality);
}

// Only the packet plus an index object separates this file from the unindexed built file, so the
// flag follows the index alone.
TEST(WmvMediaInfo, IndexedBuiltFileIsSeekable) {
  AsfTestFile f = NtscVideo(kWmv3);
  asf_test::TestPayload frame;
  frame.key = true;
  frame.timeMs = asf_test::kTestPrerollMs;
  frame.data.assign(16, 7);
  f.AddPacket(asf_test::Packet(0, {frame}));
  f.Index(1000, {0});
  test::TempDir dir;
  QdMediaInfo info;
  ASSERT_TRUE(DescribeWmvFile(Write(dir, "indexed.wmv", f), info));
  EXPECT_TRUE(info.IndexOK);
}

// Each input must fail and leave Streams empty, whether the ASF header is damaged or the input is
// not an ASF file, does not exist, or is a folder.
TEST(WmvMediaInfo, DamagedAndForeignFilesAreRefusedWithoutStreams) {
  test::TempDir dir;
  // The read is capped at 64 MiB; value() throws if the fixture cannot be read, which would end
  // the test.
  const std::vector<uint8_t> whole = ReadWholeFile(Fixture("asf_wmv2.wmv"), 64 << 20).value();
  // An ASF file opens with the 16-byte header object GUID followed by the header size as a
  // little-endian 64-bit number.
  const auto headerSize = static_cast<size_t>(*ByteView(whole).U64LE(16));
  const auto write = [&](const std::string& name, std::vector<uint8_t> bytes) {
    test::WriteFileBytes(dir / name, bytes);
    return dir / name;
  };
  std::vector<uint8_t> hugeHeader = whole;
  // Filling the size field with 0xFF makes the header claim a size far beyond the file.
  for (size_t i = 16; i < 24; ++i) hugeHeader[i] = 0xFF;
  const std::vector<std::filesystem::path> files = {
      write("header_cut.wmv", std::vector<uint8_t>(whole.begin(), whole.begin() + headerSize / 2)),
      write("no_data_object.wmv", std::vector<uint8_t>(whole.begin(), whole.begin() + headerSize)),
      write("huge_header.wmv", hugeHeader),
      write("guid_only.wmv", std::vector<uint8_t>(whole.begin(), whole.begin() + 16)),
      Fixture("avi_wmv2.avi"),
      Fixture("tiny_15_bytes.bin"),
      dir / "missing.wmv",
      dir.path(),
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    QdMediaInfo info;
    // Filling Streams first proves that a refused file clears them instead of leaving old entries.
    info.AllocStreams(2);  // stale streams must not survive
    EXPECT_FALSE(DescribeWmvFile(file, info));
    // Kind is still set to ASF on failure, so callers can tell which analyzer refused the file.
    EXPECT_EQ(info.Kind, kKindAsf);
    EXPECT_TRUE(info.Streams.empty());
  }
}

// 127 streams is the accepted limit; one more makes LoadWmvStreams refuse the whole profile.
TEST(WmvMediaInfo, ProfilesOfMoreThan127StreamsAreRefused) {
  asf::AsfHeader header;
  for (uint16_t number = 1; number <= 128; ++number) {
    asf::AsfStreamProperties stream;
    stream.streamType = asf::kCommandMedia;
    stream.streamNumber = number;
    header.streams.push_back(stream);
  }
  QdMediaInfo info;
  info.AllocStreams(1);
  // The refusal returns E_INVALIDARG and also empties the stream that was allocated beforehand.
  EXPECT_EQ(LoadWmvStreams(info, asf::AsfProfile::FromHeader(header)), E_INVALIDARG);
  EXPECT_TRUE(info.Streams.empty());
  header.streams.pop_back();
  ASSERT_EQ(LoadWmvStreams(info, asf::AsfProfile::FromHeader(header)), S_OK);
  ASSERT_EQ(info.StreamCount(), 127);
  // With the last of 127 streams loaded, Index still equals its position.
  EXPECT_EQ(info.Streams[126].Index, 126);
}

TEST(WmvMediaInfo, ImageScriptAndPlainPcmStreams) {
  const auto stream = [](const Guid& type, uint16_t number, std::vector<uint8_t> typeData) {
    asf::AsfStreamProperties s;
    s.streamType = type;
    s.streamNumber = number;
    s.typeData = std::move(typeData);
    return s;
  };
  // The JFIF type data is read as width and height followed by a third 32-bit field, set to zero.
  asf::AsfHeader header;
  header.streams = {
      stream(asf::kJfifMedia, 1, Bytes().U32(320).U32(200).U32(0).Get()),
      stream(asf::kCommandMedia, 2, {}),
      // A WAVEFORMATEX without extra bytes is 18 bytes long, and complete.
      stream(asf::kAudioMedia, 3, Bytes().U16(0x0001).U16(1).U32(8000).U32(16000).U16(2).U16(16).U16(0).Get()),
  };
  QdMediaInfo info;
  ASSERT_EQ(LoadWmvStreams(info, asf::AsfProfile::FromHeader(header)), S_OK);
  ASSERT_EQ(info.StreamCount(), 3);
  const QdMediaStream& image = info.Streams[0];
  EXPECT_EQ(image.StreamType, kStreamOther);
  EXPECT_EQ(image.Width, 320);
  EXPECT_EQ(image.Height, 200);
  EXPECT_EQ(image.CodecDesc, "320 x 200");
  // Image and script streams get no codec name; only the image gets a size description.
  EXPECT_TRUE(image.CodecName.empty());
  const QdMediaStream& script = info.Streams[1];
  EXPECT_EQ(script.StreamType, kStreamOther);
  EXPECT_EQ(script.MediaTypeGuids[0], asf::WMMEDIATYPE_Script);
  EXPECT_TRUE(script.CodecName.empty());
  EXPECT_TRUE(script.CodecDesc.empty());
  const QdMediaStream& pcm = info.Streams[2];
  EXPECT_EQ(pcm.CodecName, "Uncompress, PCM");
  EXPECT_EQ(pcm.CodecDesc, "8,000 Hz, 16 bits, Mono");
}

TEST(WmvMediaInfo, LongFileNamesAreUsedWhole) {
  test::TempDir dir;
  std::filesystem::path folder = dir.path();
  while (folder.string().size() < 300) folder /= std::string(60, 'd');
  // Segments of 60 characters are appended until the path passes 300 characters, so the name has
  // to be used at its full length.
  std::filesystem::create_directories(folder);
  const auto file = folder / "clip.wmv";
  std::filesystem::copy_file(Fixture("asf_wmv2.wmv"), file);
  ASSERT_GT(file.string().size(), 300u);
  QdMediaInfo info;
  ASSERT_TRUE(DescribeWmvFile(file, info));
  EXPECT_EQ(info.StreamCount(), 2);
}

// Audio stream properties and the average bytes per second of its WAVEFORMATEX.
struct VbrCase {
  // The name becomes the name of the test case.
  const char* name;
  std::vector<asf::AsfAttribute> properties;
  uint32_t averageBytes;
  std::tuple<bool, uint32_t, uint32_t, uint32_t, uint32_t> expected;  // vbr, mode, quality, peak, passes
};

// Each case builds one stream config and checks the mode that GetVbrMode derives from it.
class WmvVbrModes : public testing::TestWithParam<VbrCase> {};

TEST_P(WmvVbrModes, FollowPropertiesAndTheQualityMark) {
  const VbrCase& c = GetParam();
  asf::WmMediaType type;
  type.majortype = asf::WMMEDIATYPE_Audio;
  type.subtype = asf::FourCCGuid(0x0161);
  type.formattype = asf::WMFORMAT_WaveFormatEx;
  // The WAVEFORMATEX has 2 channels, 44100 Hz, block align 4, 16 bits and no extra bytes; only the
  // average bytes per second changes between cases.
  type.format = Bytes().U16(0x0161).U16(2).U32(44100).U32(c.averageBytes).U16(4).U16(16).U16(0).Get();
  asf::AsfStreamConfig config;
  config.SetMediaType(type);
  for (const auto& property : c.properties) config.SetProperty(property);
  const WmvVbrMode got = GetVbrMode(config);
  // All five fields are compared at once, so a case fails on any one of them.
  EXPECT_EQ(std::tuple(got.vbr, got.mode, got.quality, got.peakRate, got.passes), c.expected);
}

// These four attributes combine into the cases below; a peak needs _VBRENABLED, and the buffer
// turns a peak into peak-constrained.
const asf::AsfAttribute kEnabled = asf::MakeBoolAttribute("_VBRENABLED", true);
const asf::AsfAttribute kPeak = asf::MakeDwordAttribute("_RMAX", 400000);
const asf::AsfAttribute kBuffer = asf::MakeDwordAttribute("_BMAX", 3000);
const asf::AsfAttribute kQuality = asf::MakeDwordAttribute("_VBRQUALITY", 75);

// Passes is 2 only for the unconstrained and peak-constrained modes. _VBRENABLED false resets the
// result to constant whatever else is set. The average-bytes value 0x7FFFFF5A gives quality 90
// even over the peak settings, while 0x7FFFFE5A gives plain constant.
INSTANTIATE_TEST_SUITE_P(
    Properties, WmvVbrModes,
    testing::Values(
        VbrCase{"Constant", {}, 16000, {false, kVbrConstant, 0, 0, 1}},
        VbrCase{"Unconstrained", {kEnabled}, 16000, {true, kVbrUnconstrained, 0, 0, 2}},
        VbrCase{"PeakWithoutBuffer", {kEnabled, kPeak}, 16000, {true, kVbrUnconstrained, 0, 400000, 2}},
        VbrCase{"PeakConstrained", {kEnabled, kPeak, kBuffer}, 16000, {true, kVbrPeakConstrained, 0, 400000, 2}},
        VbrCase{"QualityProperty", {kEnabled, kPeak, kBuffer, kQuality}, 16000, {true, kVbrQuality, 75, 400000, 1}},
        VbrCase{"Disabled", {asf::MakeBoolAttribute("_VBRENABLED", false), kPeak, kBuffer, kQuality}, 16000,
                {false, kVbrConstant, 0, 0, 1}},
        VbrCase{"QualityMark", {}, 0x7FFFFF5A, {false, kVbrQuality, 90, 0, 1}},
        VbrCase{"QualityMarkWins", {kEnabled, kPeak, kBuffer}, 0x7FFFFF5A, {true, kVbrQuality, 90, 400000, 1}},
        VbrCase{"NotQuiteTheMark", {}, 0x7FFFFE5A, {false, kVbrConstant, 0, 0, 1}},
        // A peak of the wrong size is not read: no peak, so no peak constraint.
        VbrCase{"PeakOfWrongType", {kEnabled, asf::MakeQwordAttribute("_RMAX", 400000), kBuffer}, 16000,
                {true, kVbrUnconstrained, 0, 0, 2}}),
    [](const testing::TestParamInfo<VbrCase>& info) { return std::string(info.param.name); });

// Details for both fixtures go into one output.
TEST(WmvMediaInfo, CliInfoShowsTheAsfDescription) {
  const test::CliRun run =
      test::RunCli("info --details " + test::Quoted(Fixture("asf_wmv2.wmv")) + " " + test::Quoted(Fixture("asf_wmv2_noindex.wmv")));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // Each search starts where the previous text was found, so the texts must appear in this order.
  // The second file's "IndexOK: 0" is thus matched after its name.
  size_t at = 0;
  for (const char* text : {"Kind: ASF (WMV) (2/0)", "IndexOK: 1", "CodecName        Windows Media Video V8",
                           "CodecDesc        160 x 120", "CodecName        Windows Media Audio V9",
                           "CodecDesc        44,100 Hz, 16 bits, Mono", "asf_wmv2_noindex.wmv", "IndexOK: 0"}) {
    at = run.out.find(text, at);
    ASSERT_NE(at, std::string::npos) << text << "\n" << run.out;
  }
}

// WMV3 without a frame time.
AsfTestFile SmallVideo() {
  // Without a frame-time extension the description is expected to hold the size only, as in the
  // VideoSize pair.
  AsfTestFile f;
  f.Video(1, kWmv3, 320, 240);
  return f;
}

AsfTestFile OneAudio(uint16_t tag) {
  AsfTestFile f;
  f.Audio(1, tag, 16000);
  return f;
}

// The two files are expected to differ, and each row set is given per file.
struct DifferenceCase {
  const char* name;
  AsfTestFile first, second;
  // The word is looked up through LangStr, so the expected rows follow the loaded language texts.
  const char* typeWord;  // the language file's word for the stream type
  std::string codec1, codec2, description1, description2;
};

// EnglishTexts supplies the language texts that LangStr reads in these tests.
class WmvDifferenceRows : public test::EnglishTexts, public testing::WithParamInterface<DifferenceCase> {};

TEST_P(WmvDifferenceRows, NameTheCodecsAndDescriptionsOfThePair) {
  const DifferenceCase& c = GetParam();
  test::TempDir dir;
  QdMediaInfo a;
  QdMediaInfo b;
  ASSERT_TRUE(AnalyzeMediaFile(Write(dir, "a.wmv", c.first), a));
  ASSERT_TRUE(AnalyzeMediaFile(Write(dir, "b.wmv", c.second), b));
  QdMISameChk chk;
  // IsSameFormat must report a mismatch; ListWmvDifferences then builds its rows from what it
  // recorded in chk.
  ASSERT_FALSE(IsSameFormat(&a, &b, &chk));
  TDifferenceRows rows;
  ListWmvDifferences(chk, rows);
  const std::string stream = LangStr("Base", "Stream");
  const std::string word = LangStr("Base", c.typeWord);
  // The same four rows appear even when only one of codec or description differs, as the VideoSize
  // case shows.
  EXPECT_EQ(rows.Labels, (std::vector<std::string>{stream + " Count", stream + " " + LangStr("Base", "Type"),
                                                   word + " " + LangStr("Base", "Codec"),
                                                   stream + " " + LangStr("Base", "Description")}));
  EXPECT_EQ(rows.Values1, (std::vector<std::string>{"1", word, c.codec1, c.description1}));
  EXPECT_EQ(rows.Values2, (std::vector<std::string>{"1", word, c.codec2, c.description2}));
}

// Each pair changes one thing: the video codec, the video size and frame time, or the audio format
// tag.
INSTANTIATE_TEST_SUITE_P(
    Pairs, WmvDifferenceRows,
    testing::Values(DifferenceCase{"VideoCodec", NtscVideo(kWmv3), NtscVideo(kWmv2), "Video", "Windows Media Video V9",
                                   "Windows Media Video V8", "640 x 480, 29.970 fps", "640 x 480, 29.970 fps"},
                    DifferenceCase{"VideoSize", NtscVideo(kWmv3), SmallVideo(), "Video", "Windows Media Video V9",
                                   "Windows Media Video V9", "640 x 480, 29.970 fps", "320 x 240"},
                    DifferenceCase{"AudioCodec", OneAudio(0x0161), OneAudio(0x0162), "Audio", "Windows Media Audio V9",
                                   "Windows Media Audio V9 Professional", "44,100 Hz, 16 bits, Stereo",
                                   "44,100 Hz, 16 bits, Stereo"}),
    [](const testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

TEST(WmvMediaInfo, CliCheckPrintsTheAsfRows) {
  test::TempDir dir;
  const auto first = Write(dir, "wmv3.wmv", NtscVideo(kWmv3));
  const auto second = Write(dir, "wmv2.wmv", NtscVideo(kWmv2));
  // The English language file is passed explicitly, so the labels in the expected table are fixed
  // English words.
  const std::string english = test::Quoted(std::string(KORVEL_LANGUAGE_SOURCE_DIR) + "/g0409_eng.ini");
  const test::CliRun run = test::RunCli("check --lang " + english + " " + test::Quoted(first) + " " + test::Quoted(second));
  // Exit code 1 means the files were found incompatible.
  EXPECT_EQ(run.exitCode, 1);
  // The whole output is compared, including the column padding that follows the longest value.
  EXPECT_EQ(run.out,
            "not compatible: stream 0 of the first file does not match stream 0 of the second\n"
            "                       First file             | Second file\n"
            "  File name          : wmv3.wmv               | wmv2.wmv\n"
            "  Media Format       : ASF (WMV)              | ASF (WMV)\n"
            "  Stream Count       : 1                      | 1\n"
            "  Stream Type        : Video                  | Video\n"
            "  Video Codec        : Windows Media Video V9 | Windows Media Video V8\n"
            "  Stream Description : 640 x 480, 29.970 fps  | 640 x 480, 29.970 fps\n");
}

}  // namespace
}  // namespace korvel
