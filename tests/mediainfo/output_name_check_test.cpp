// Output names against what a join of the clips writes, with the real families and engines.
#include "mediainfo/output_name_check.h"

#include <gtest/gtest.h>

#include "mediainfo/container_kind.h"

namespace korvel {
namespace {

struct NameCase {
  uint8_t kind;
  uint8_t subKind;
  const char* output;
  const char* problem;  // "" when the name is accepted
};

TEST(OutputNameCheckTest, ANameMustTellTheContainerTheJoinWrites) {
  for (const NameCase& c : {
           // The MP4, AVI and Windows Media engines write their sources' container whatever the name.
           NameCase{kKindMp4Family, kSubKindMp4, "/out/x.mp4", ""},
           NameCase{kKindMp4Family, kSubKindMp4, "/out/X.MP4", ""},
           NameCase{kKindMp4Family, kSubKindMp4, "/out/x.mkv",
                    "the clips are MP4; the output would be MP4 bytes named .mkv: use .mp4"},
           NameCase{kKindMp4Family, kSubKindMp4, "/out/x",
                    "the clips are MP4; the output would be MP4 bytes with no extension: use .mp4"},
           NameCase{kKindAvi, 0, "/out/x.avi", ""},
           NameCase{kKindAvi, 0, "/out/x.mp4", "the clips are AVI; the output would be AVI bytes named .mp4: use .avi"},
           NameCase{kKindAsf, 0, "/out/x.asf", ""},
           // Program streams are written as program streams, under any of their names.
           NameCase{kKindMpegPs, 0, "/out/x.vob", ""},
           NameCase{kKindMpegPs, 0, "/out/x.mkv",
                    "the clips are MPEG-PS; the output would be MPEG-PS bytes named .mkv: use .mpg"},
           // FFmpeg writes transport streams and QuickTime files in the container the name asks for.
           NameCase{kKindMpegTs, 0, "/out/x.mkv", ""},
           NameCase{kKindMpegTs, 0, "/out/x.mp4", ""},
           NameCase{kKindMpegTs, 0, "/out/x.qqq", "the clips are MPEG2-TS; this join writes no container named .qqq: use .ts"},
           NameCase{kKindMp4Family, kSubKindMov, "/out/x.mkv", ""},
           // No extension to compare with.
           NameCase{kKindNone, 0, "/out/x.mkv", ""},
       }) {
    QdMediaInfo clips;
    clips.Kind = c.kind;
    clips.SubKind = c.subKind;
    EXPECT_EQ(OutputNameProblem(clips, c.output), c.problem) << int{c.kind} << "/" << int{c.subKind} << " " << c.output;
  }
}

}  // namespace
}  // namespace korvel
