/*
 * Maps a container kind to its repair tool through the media family table, and a tool number to
 * the engine that runs it.
 */
#include "produce/work_root.h"

#include "mediainfo/media_families.h"

namespace korvel {

int32_t TWorkToolComm::ToolForKind(uint8_t kind) {
  const TMediaFamily* family = FamilyOfKind(kind);
  return family ? family->RepairTool : -1;
}

TEngine TWorkToolComm::EngineFor(int32_t tool) {
  switch (tool) {
    case kToolAviReindex:
      return TEngine::AviReindex;
    case kToolWmvReconstruct:
      return TEngine::WmvReconstruct;
    case kToolFfmReconstruct:
      return TEngine::FfmReconstruct;
    // Any other tool, -1 included, selects no engine, so Run returns false.
    default:
      return TEngine::None;
  }
}

bool TWorkToolComm::Run() { return Start(EngineFor(Tool), {}); }

}  // namespace korvel
