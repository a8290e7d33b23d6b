// The user data's chapter list, cut to the clips of a join and written back.
#include "mp4/movie_chapters.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr uint64_t kSecond = 10000000;  // 100 ns units

// Chapters begin at 0, 2 and 4 seconds.
const std::vector<MovieChapter> kSource{{0, "Opening"}, {2 * kSecond, "Middle"}, {4 * kSecond, "Ending"}};

// Times shift by outputStart minus the clip's start. Across a boundary, the clip from 1 s to 3 s
// placed at 5 s gets Opening at 5 s and Middle at 5 + (2 - 1) = 6 s. The clip's end is exclusive,
// so a chapter beginning exactly there is left out.
TEST(MovieChapters, AClipTakesTheChapterShowingAtItsStartAndThoseBeginningInsideIt) {
  struct Case {
    const char* name;
    uint64_t start, end, outputStart;
    std::vector<MovieChapter> expected;
  } cases[] = {
      {"inside one chapter", kSecond / 2, kSecond, 0, {{0, "Opening"}}},
      {"across a boundary", kSecond, 3 * kSecond, 5 * kSecond, {{5 * kSecond, "Opening"}, {6 * kSecond, "Middle"}}},
      {"starting on a boundary", 2 * kSecond, 5 * kSecond, 0, {{0, "Middle"}, {2 * kSecond, "Ending"}}},
      {"ending on a boundary", 0, 2 * kSecond, 0, {{0, "Opening"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MovieChapter> output;
    AppendClipChapters(kSource, c.start, c.end, c.outputStart, output);
    EXPECT_EQ(output, c.expected);
  }
}

TEST(MovieChapters, AClipOfAFileWithoutChaptersAddsNone) {
  std::vector<MovieChapter> output{{0, "Opening"}};
  // Chapters are appended, so the existing entry stays and nothing is added.
  AppendClipChapters({}, 0, kSecond, kSecond, output);
  EXPECT_EQ(output.size(), 1u);
}

TEST(MovieChapters, TheListIsReplacedAndTheRestOfTheUserDataKept) {
  // User data holding a title ('\xa9nam' box) and a one-chapter list, as some writers store them.
  const std::vector<uint8_t> title{0, 0, 0, 12, 0xA9, 'n', 'a', 'm', 'a', 'b', 'c', 'd'};
  std::vector<uint8_t> udta = title;
  // Each box's leading size counts its 8-byte header: 12 bytes for the title above, 27 for this
  // list.
  const std::vector<uint8_t> list{0, 0, 0, 27, 'c', 'h', 'p', 'l', 1, 0, 0, 0, 0, 0, 0, 0,
                                  1, 0, 0, 0, 0, 0, 0, 0, 0,  1,  'X'};
  udta.insert(udta.end(), list.begin(), list.end());
  // The second box must come back byte for byte.
  const std::vector<iso::RawBox> metadata{{"udta", udta}, {"meta", {1, 2, 3}}};
  ASSERT_EQ(ReadMovieChapters(metadata), (std::vector<MovieChapter>{{0, "X"}}));

  const std::vector<MovieChapter> chapters{{0, "One"}, {3 * kSecond, "Two"}};
  const auto rewritten = WithMovieChapters(metadata, chapters);
  ASSERT_EQ(rewritten.size(), 2u);
  EXPECT_EQ(rewritten[1].payload, metadata[1].payload);
  EXPECT_EQ(ReadMovieChapters(rewritten), chapters);
  // The title stays at the start of the rewritten user data, ahead of the new list.
  EXPECT_TRUE(std::equal(title.begin(), title.end(), rewritten[0].payload.begin()));

  // An empty chapter list removes the list box and leaves only the title.
  const auto without = WithMovieChapters(metadata, {});
  EXPECT_EQ(without[0].payload, title);
  EXPECT_TRUE(ReadMovieChapters(without).empty());
}

TEST(MovieChapters, ChaptersWithoutUserDataGetOne) {
  const std::vector<MovieChapter> chapters{{0, "Only"}};
  // With no boxes at all, a user data box is made to hold the list.
  const auto written = WithMovieChapters({}, chapters);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].type, "udta");
  EXPECT_EQ(ReadMovieChapters(written), chapters);
}

TEST(MovieChapters, ADamagedListGivesNoChapters) {
  // The count promises two chapters, the bytes hold one.
  const std::vector<uint8_t> list{0, 0, 0, 27, 'c', 'h', 'p', 'l', 1, 0, 0, 0, 0, 0, 0, 0,
                                  2, 0, 0, 0, 0, 0, 0, 0, 0,  1,  'X'};
  // A count the bytes cannot satisfy gives no chapters, not the one that could be read.
  EXPECT_TRUE(ReadMovieChapters(std::vector<iso::RawBox>{{"udta", list}}).empty());
}

}  // namespace
}  // namespace korvel
