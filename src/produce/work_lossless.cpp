/*
 * Picks the join engine from the clip files' kind and sub-kind and gives its thread one clip job
 * per clip, with kind, lengths and left-out streams taken from a plan.
 */
#include "produce/work_root.h"

#include "mediainfo/media_families.h"
#include "produce/join_plan.h"
#include "produce/producer_thread.h"
#include "project/clip_list.h"

namespace korvel {

TEngine TWorkLossless::EngineFor(uint8_t kind, uint8_t subKind) {
  const TJoinEngine* joinEngine = JoinEngineOf(kind, subKind);
  return joinEngine ? joinEngine->engine : TEngine::None;
}

void TWorkLossless::Follow(const TJoinPlan& plan) {
  Kind = plan.Reference.Kind;
  SubKind = plan.Reference.SubKind;
  ClipTotals = plan.Totals;
  LeftOut = plan.LeftOut;
}

bool TWorkLossless::Run() {
  return Start(EngineFor(Kind, SubKind), [this](TProducerThread& thread) {
    if (!ClipList) return;
    thread.LeftOut = LeftOut;
    for (int32_t i = 0; i < ClipList->Count(); ++i) {
      const TClipItem& clip = *ClipList->Get(i);
      const size_t index = static_cast<size_t>(i);
      // A plan's total wins over the clip's own TotalTime; a plan total of 0 is passed as is, so
      // the FFmpeg engine measures the file.
      thread.AddClipJob(clip.FileName(), clip.StartTime(), clip.EndTime(),
                        index < ClipTotals.size() ? ClipTotals[index] : clip.TotalTime());
    }
  });
}

}  // namespace korvel
