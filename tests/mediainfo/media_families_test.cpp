/*
 * Checks the list of media families and the hook for adding one. The built list is checked for its
 * extension string, its family count and extension matching in any case. Then a family that exists
 * only here is assembled from a probe, an analyzer, pairing criteria, a strict check and a
 * difference-row builder. AddedFamilyTest puts it in place for each test, and it must be detected,
 * described and compared through the general functions while staying apart from the built
 * families.
 */
#include "mediainfo/media_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/container_kind.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

TEST(MediaFamilies, TheBrowsersListHoldsTheFamiliesInOrder) {
  EXPECT_EQ(MediaExtensionList(),
            ".AVI;.WMV;.WM;.ASF;.WMA;.MP4;.M4A;.M4V;.MOV;.3GP;.3G2;.MPG;.MPEG;.MPE;.MPV;.M1V;.M2V;.VOB;.TS;.TP;.M2T;.M2TS;.MTS;");
  EXPECT_EQ(MediaFamilies().size(), 5u);
}

TEST(MediaFamilies, AnExtensionIsRecognisedInAnyCase) {
  // Only the last extension counts: clip.Mts.m2t matches through .m2t, while a.avi.part fails, as
  // do a bare avi and an empty extension.
  for (const char* name : {"a.avi", "B.MP4", "clip.Mts.m2t", "holiday.3g2", "x.Vob", "00001.m2ts", "a.MTS"}) EXPECT_TRUE(HasMediaExtension(name)) << name;
  for (const char* name : {"notes.txt", "avi", "a.avi.part", "movie.", "a.mkv"}) EXPECT_FALSE(HasMediaExtension(name)) << name;
}

// A family that exists only in this test: its files start with "FAKEFMT", a version byte and the
// picture's width and height.
constexpr uint8_t kFakeKind = 200;
constexpr auto kFakeDetection = static_cast<DetectCode>(90);
constexpr size_t kFakeHeaderBytes = 16;

bool StartsAsFake(const TLeadingBytes& bytes, int& subType) {
  if (!bytes.head.Matches(0, "FAKEFMT")) return false;
  // Byte 7, the version byte, becomes the sub-type; FakeBytes writes 3 there.
  subType = *bytes.head.U8(7);
  return true;
}

bool AnalyzeFakeFile(const std::filesystem::path& fileName, QdMediaInfo& info) {
  const auto head = ReadFileHead(fileName, kFakeHeaderBytes);
  // Width and height are single bytes at offsets 8 and 9, so at least 10 bytes must be read, and
  // each size runs from 0 to 255.
  if (!head || head->size() < 10) return false;
  info.Kind = kFakeKind;
  QdMediaStream video;
  video.StreamType = kStreamVideo;
  video.Width = (*head)[8];
  video.Height = (*head)[9];
  info.Streams = {video};
  info.ClearMatched();
  return true;
}

const QdMediaStream* FindFakePartner(const QdMediaStream& p, QdMediaInfo& b) {
  static constexpr PairingCriterion kCriteria[] = {{SameField<&QdMediaStream::StreamType>, 0}};
  return FindPartner(p, b, kCriteria, 0);
}

constexpr StrictCheck kFakeChecks[] = {
    {"Width", IsVideo, SameField<&QdMediaStream::Width>, NumberText<&QdMediaStream::Width>},
};

void FakeDifferenceRows(const QdMISameChk& chk, TDifferenceRows& rows) {
  if (const auto pair = AddStreamPairRows(chk, rows))
    rows.Add("Fake width", std::to_string(pair->p.Width), std::to_string(pair->q.Width));
}

constexpr TContainerProbe kFakeProbes[] = {{TProbeStrength::Signature, StartsAsFake}};
constexpr TSubKindName kFakeSubKinds[] = {{0, "Fake", "fake"}};

TMediaFamily FakeFamily() {
  return {.Name = "Fake",
          .Kind = kFakeKind,
          .Extensions = {".FAKE"},
          .SubKinds = kFakeSubKinds,
          .Detection = kFakeDetection,
          .Probes = kFakeProbes,
          .Analyze = AnalyzeFakeFile,
          .Comparison = {FindFakePartner, kFakeChecks, false},
          .DifferenceRows = FakeDifferenceRows};
}

// Ten header bytes, then zeros up to 32 bytes, so the file is longer than the 16 bytes the
// analyzer reads.
std::vector<uint8_t> FakeBytes(uint8_t width, uint8_t height) {
  std::vector<uint8_t> bytes{'F', 'A', 'K', 'E', 'F', 'M', 'T', 3, width, height};
  bytes.resize(kFakeHeaderBytes + 16);
  return bytes;
}

class AddedFamilyTest : public testing::Test {
protected:
  // families_ is declared before added_ and so is built first, which gives the override a complete
  // list. Outside this fixture, as AFamilyOutsideTheListIsNotDetected shows, the fake family is
  // expected to be unknown.
  AddedFamilyTest() : families_(WithFake()), added_(families_) {}

  QdMediaInfo DescribedFake(const char* name, uint8_t width) {
    const std::filesystem::path file = dir_ / name;
    test::WriteFileBytes(file, FakeBytes(width, 48));
    QdMediaInfo info;
    EXPECT_TRUE(AnalyzeMediaFile(file, info)) << name;
    return info;
  }

private:
  static std::vector<TMediaFamily> WithFake() {
    std::vector<TMediaFamily> families(BuiltMediaFamilies().begin(), BuiltMediaFamilies().end());
    families.push_back(FakeFamily());
    return families;
  }

  std::vector<TMediaFamily> families_;
  TMediaFamiliesOverride added_;
  test::TempDir dir_;
};

TEST_F(AddedFamilyTest, IsDetectedFromItsFirstBytes) {
  int subType = 0;
  EXPECT_EQ(DetectContainerInBytes(FakeBytes(64, 48), &subType), kFakeDetection);
  EXPECT_EQ(subType, 3);
  EXPECT_TRUE(HasMediaExtension("clip.fake"));
  // The fake family is pushed last, so its extension closes the list.
  EXPECT_EQ(MediaExtensionList().substr(MediaExtensionList().size() - 6), ".FAKE;");
}

TEST(MediaFamilies, AFamilyOutsideTheListIsNotDetected) {
  EXPECT_EQ(DetectContainerInBytes(FakeBytes(64, 48)), kDetectUnknown);
  EXPECT_EQ(KindName(kFakeKind, 0), "Unknown");
}

TEST_F(AddedFamilyTest, IsDescribedByItsAnalyzer) {
  const QdMediaInfo info = DescribedFake("a.fake", 64);
  EXPECT_EQ(info.Kind, kFakeKind);
  ASSERT_EQ(info.StreamCount(), 1);
  EXPECT_EQ(info.Streams[0].Width, 64);
  EXPECT_EQ(info.Streams[0].Height, 48);
  EXPECT_EQ(KindName(info.Kind, info.SubKind), "Fake");
  EXPECT_EQ(KindExtension(info.Kind, info.SubKind), "fake");
}

TEST_F(AddedFamilyTest, ComparesItsOwnFilesAndListsWhatDiffers) {
  const QdMediaInfo first = DescribedFake("a.fake", 64);
  QdMediaInfo same = DescribedFake("b.fake", 64);
  QdMediaInfo wider = DescribedFake("c.fake", 80);
  QdMISameChk chk;
  EXPECT_TRUE(IsSameFormat(&first, &same, &chk));
  // chk keeps the last comparison, 64 against 80, so FormatDifferenceRows reports the row that
  // FakeDifferenceRows adds.
  EXPECT_FALSE(IsSameFormat(&first, &wider, &chk));
  const TDifferenceRows rows = FormatDifferenceRows(chk);
  const auto row = std::ranges::find(rows.Labels, "Fake width");
  ASSERT_NE(row, rows.Labels.end());
  const size_t index = static_cast<size_t>(row - rows.Labels.begin());
  EXPECT_EQ(rows.Values1[index], "64");
  EXPECT_EQ(rows.Values2[index], "80");
}

TEST_F(AddedFamilyTest, IsNotJoinedWithAnotherFamily) {
  const QdMediaInfo fake = DescribedFake("a.fake", 64);
  QdMediaInfo avi;
  avi.Kind = kKindAvi;
  // The AVI description copies the fake's streams, so only the kind differs and the refusal comes
  // from the container alone.
  avi.Streams = fake.Streams;
  avi.ClearMatched();
  QdMISameChk chk;
  EXPECT_FALSE(IsSameKindFamily(fake, avi));
  EXPECT_FALSE(IsSameFormat(&fake, &avi, &chk));
  EXPECT_EQ(DescribeIncompatibility(fake, avi, chk), "the containers differ (Fake, AVI)");
  EXPECT_EQ(JoinEngineOf(kFakeKind, 0), nullptr);
}

}  // namespace
}  // namespace korvel
