#pragma once
// The container families the program offers, one descriptor each in one list. Detection,
// description, the join check, the difference table, the choice of engine and repair tool, the
// seek bar's key frames and the browser's filter all read the list; what a family knows lives in
// its engine's folder. The extension only decides what is offered: which analyzer reads a file is
// decided from its first bytes.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_view.h"
#include "mediainfo/detect_container.h"
#include "mediainfo/difference_rows.h"
#include "mediainfo/stream_pairing.h"

namespace korvel {

// The production half of a descriptor names types of produce/, which builds on this folder.
enum class TEngine : uint8_t;
struct TKeyFrameList;

// The leading bytes of a file as the probes see them.
struct TLeadingBytes {
  ByteView head;  // up to 64 bytes: where signatures sit
  ByteView all;   // up to 2048 bytes
};

// How much a probe's match proves. Detection tries every family's probes of one strength before
// any of the next, so a weak hint never wins over another family's signature.
enum class TProbeStrength : uint8_t {
  Signature,  // a magic number at the start
  Structure,  // a walk over the file's first structures
  StartCode,  // a start code anywhere in the head
  Fragment,   // a piece of a header without what frames it
};

struct TContainerProbe {
  TProbeStrength strength;
  // True when the bytes are the family's; only then may it set the detection's sub-type.
  bool (*matches)(const TLeadingBytes& bytes, int& subType);
};

// What a description of one sub-kind is called, and the extension its outputs get.
struct TSubKindName {
  uint8_t subKind;
  const char* name;
  const char* extension;
};

// An engine that joins a family's files, with the key-frame listing it cuts by.
struct TJoinEngine {
  TEngine engine;
  std::optional<TKeyFrameList> (*listKeyFrames)(const std::filesystem::path& file, const std::atomic<bool>* stop);
  // Whether the engine's output holds a copy of the described stream; null when it holds all.
  bool (*carries)(const QdMediaInfo& info, const QdMediaStream& stream) = nullptr;
  // Whether the engine writes the container an output's name asks for rather than its sources'
  // own; null for an engine that writes its sources' container whatever the name.
  bool (*writesContainerNamed)(const std::filesystem::path& output) = nullptr;
};

// What a family reads from a stream's description beyond the fields every family fills.
struct TStreamWords {
  std::string codec;        // as people know it ("H.264", "AAC"); "" when the family cannot tell
  uint32_t sampleRate = 0;  // sound kept elsewhere than in SampleRate and Channels; 0 when not
  uint32_t channels = 0;
};

// A raw field of a stream as a person reads it, for the detailed report ("FrameRate", "25.000").
struct TStreamReading {
  std::string name;
  std::string text;
};

// The JoinEngine of a family that one engine joins whatever the sub-kind.
template <const TJoinEngine& Engine>
const TJoinEngine* AlwaysJoinedBy(uint8_t) {
  return &Engine;
}

struct TMediaFamily {
  std::string_view Name{};
  // The description's Kind; project files store it, so a family's number never changes.
  uint8_t Kind = 0;
  // Upper case, with the dot.
  std::vector<std::string_view> Extensions{};
  // The sub-kinds its analyzer sets; a pair not listed has no name and no output extension.
  std::span<const TSubKindName> SubKinds{};
  // Families sharing a group other than 0 join each other's files.
  uint8_t JoinGroup = 0;
  // What detection reports when one of the probes matches.
  DetectCode Detection = kDetectUnknown;
  std::span<const TContainerProbe> Probes{};
  // Describes the file into info; true when it may be used.
  bool (*Analyze)(const std::filesystem::path& fileName, QdMediaInfo& info) = nullptr;
  // Its analyzer opens what no probe claims, and its comparison judges descriptions of a kind
  // no family has.
  bool TakesUnclaimed = false;
  FamilyRules Comparison{};
  // The family's own rows of the difference table, after what every family shows.
  void (*DifferenceRows)(const QdMISameChk& chk, TDifferenceRows& rows) = nullptr;
  // The engine that joins a description of this sub-kind; null when none does.
  const TJoinEngine* (*JoinEngine)(uint8_t subKind) = nullptr;
  // The TWorkToolComm tool that repairs the family's files; -1 when none does.
  int32_t RepairTool = -1;
  // What that tool does, as a description offers it ("rebuild the index").
  std::string_view RepairWords{};
  // How a description of the family tells a stream's codec and sound.
  TStreamWords (*StreamWords)(const QdMediaStream& stream) = nullptr;
  // What the detailed report adds to a stream's fields; null when the fields say it all.
  std::vector<TStreamReading> (*StreamReadings)(const QdMediaStream& stream) = nullptr;
};

// The families in the order the browser and the file dialog offer them.
std::span<const TMediaFamily> MediaFamilies();

// The families this program is built with; the list is the one place that names them all.
std::span<const TMediaFamily> BuiltMediaFamilies();

// While it lives, MediaFamilies() answers families instead (a test adds a family of its own this
// way). Not for use while another thread reads the list.
class TMediaFamiliesOverride {
public:
  explicit TMediaFamiliesOverride(std::span<const TMediaFamily> families);
  ~TMediaFamiliesOverride();
  TMediaFamiliesOverride(const TMediaFamiliesOverride&) = delete;
  TMediaFamiliesOverride& operator=(const TMediaFamiliesOverride&) = delete;

private:
  std::optional<std::span<const TMediaFamily>> previous_;
};

// The family of a description's kind; null for a kind no family has.
const TMediaFamily* FamilyOfKind(uint8_t kind);
// The family whose probes report this code, else the one that takes unclaimed files.
const TMediaFamily* FamilyOfDetection(DetectCode code);
// The family whose comparison judges descriptions of this kind.
const TMediaFamily* ComparingFamily(uint8_t kind);
// The engine that joins descriptions of this kind and sub-kind; null when none does.
const TJoinEngine* JoinEngineOf(uint8_t kind, uint8_t subKind);

// The families' extensions in the browser's form: ".AVI;.WMV;.WM;...;" in family order.
std::string MediaExtensionList();

// Whether name ends in one of the families' extensions, in any case.
bool HasMediaExtension(std::string_view name);

}  // namespace korvel
