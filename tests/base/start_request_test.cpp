/*
 * Checks how command-line paths become a file to open and a folder to show. The first file
 * argument wins and brings its own folder, paths are made absolute and free of "." parts, and a
 * missing file still counts. With no file, the first folder argument is shown as given, and empty
 * arguments are skipped.
 */
#include "base/start_request.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// The folder given first does not win over a later file, and b.avi, which comes after the file, is
// ignored.
TEST(StartRequestTest, AFileOpensWithItsFolderEvenAfterAnotherFolder) {
  test::TempDir dir;
  fs::create_directories(dir / "other");
  fs::create_directories(dir / "trip");
  std::ofstream(dir / "trip" / "a.avi") << "x";
  const std::vector<fs::path> arguments{dir / "other", dir / "trip" / "." / "a.avi", dir / "other" / "b.avi"};
  const TStartRequest request = StartRequest(arguments);
  EXPECT_EQ(request.File, dir / "trip" / "a.avi");
  EXPECT_EQ(request.Folder, dir / "trip");
}

TEST(StartRequestTest, WithoutAFileTheFirstFolderIsShown) {
  test::TempDir dir;
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two");
  const std::vector<fs::path> arguments{"", dir / "one" / "", dir / "two"};
  const TStartRequest request = StartRequest(arguments);
  EXPECT_TRUE(request.File.empty());
  // The trailing separator of the folder argument is kept as given.
  EXPECT_EQ(request.Folder, dir / "one" / "");
}

TEST(StartRequestTest, AMissingFileIsStillTheFileToOpenSoThatTheUserLearnsWhy) {
  const std::vector<fs::path> arguments{"gone.avi"};
  const TStartRequest request = StartRequest(arguments);
  // The relative name is resolved against the current directory even though the file does not
  // exist.
  EXPECT_EQ(request.File, fs::current_path() / "gone.avi");
  EXPECT_EQ(request.Folder, fs::current_path());
}

TEST(StartRequestTest, NoArgumentsAskForNothing) {
  const TStartRequest request = StartRequest({});
  EXPECT_TRUE(request.File.empty());
  EXPECT_TRUE(request.Folder.empty());
}

}  // namespace
}  // namespace korvel
