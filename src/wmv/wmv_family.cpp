/*
 * Presents the Windows Media (ASF) family to the families' list. Files are recognised by the
 * stored ASF header GUID at offset 0 and analysed by DescribeWmvFile. They are compared through
 * WmvComparison and ListWmvDifferences, always joined by the lossless WMV engine with its
 * key-frame listing, and repaired by rewriting with a new index.
 */
#include "wmv/wmv_family.h"

#include <array>

#include "mediainfo/container_kind.h"
#include "produce/work_root.h"
#include "wmv/wmv_differences.h"
#include "wmv/wmv_key_frames.h"
#include "wmv/wmv_media_info.h"
#include "wmv/wmv_same_format.h"

namespace korvel {
namespace {

// The ASF header object {75B22630-668E-11CF-A6D9-00AA0062CE6C} as stored.
constexpr std::array<uint8_t, 16> kAsfHeaderGuid{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// Only a match of the sixteen stored GUID bytes at offset 0 decides this probe.
bool StartsWithAsfHeader(const TLeadingBytes& bytes, int&) { return bytes.head.Matches(0, kAsfHeaderGuid); }

constexpr TContainerProbe kProbes[] = {{TProbeStrength::Signature, StartsWithAsfHeader}};

constexpr TSubKindName kSubKinds[] = {{0, "ASF (WMV)", "wmv"}};

constexpr TJoinEngine kJoinEngine{TEngine::WmvLossless, ListWmvKeyFrames};

// The codec's own name; a sound codec's description tells its rate and channels, which the
// stream's fields do not.
TStreamWords WmvStreamWords(const QdMediaStream& stream) {
  // An audio stream with name N and description D gives "N (D)"; any other stream, or audio with
  // an empty description, gives N alone.
  if (stream.StreamType != kStreamAudio || stream.CodecDesc.empty()) return {stream.CodecName};
  return {stream.CodecName + " (" + stream.CodecDesc + ")"};
}

}  // namespace

TMediaFamily WmvFamily() {
  return {.Name = "Windows Media",
          .Kind = kKindAsf,
          .Extensions = {".WMV", ".WM", ".ASF", ".WMA"},
          .SubKinds = kSubKinds,
          .Detection = kDetectAsf,
          .Probes = kProbes,
          .Analyze = DescribeWmvFile,
          .Comparison = WmvComparison(),
          .DifferenceRows = ListWmvDifferences,
          .JoinEngine = AlwaysJoinedBy<kJoinEngine>,
          .RepairTool = TWorkToolComm::kToolWmvReconstruct,
          .RepairWords = "rewrite the file with a new index",
          .StreamWords = WmvStreamWords};
}

}  // namespace korvel
