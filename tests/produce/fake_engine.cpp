/*
 * Simulates an engine run with no media. FakeProducer::Run records the thread and clip jobs it got
 * and goes through the base's checks and status steps. It writes the destination from the script,
 * then reports each clip's scripted steps, adds the clip's length to DoneDuration and returns the
 * scripted result through FinishRun. FakeThread gives every producer it creates the same script.
 * FakeEngines registers a factory for seven engines that logs each request in Created, and
 * PumpToEnd waits until both the job and its worker have ended.
 */
#include "fake_engine.h"

#include <array>
#include <cstdint>

#include "support/temp_dir.h"

namespace korvel::test {

HRESULT FakeProducer::Run() {
  script_.SeenThread = std::this_thread::get_id();
  script_.SeenJobs.assign(ClipJobs.begin(), ClipJobs.end());
  ResetProgress();
  StatusInitializing();
  // A failed file check ends the run before any output exists, so OutputCreated stays unset.
  if (!CheckFiles()) return FinishRun(E_FAIL);
  SumClipDurations();
  if (script_.Output.empty()) {
    const std::array<uint8_t, 4> content{'f', 'a', 'k', 'e'};
    WriteFileBytes(DestName, content);
  } else {
    std::filesystem::copy_file(script_.Output, DestName, std::filesystem::copy_options::overwrite_existing);
  }
  OutputCreated = true;
  StatusInitialized();
  if (script_.KeepOutput) OutputCreated = false;

  for (size_t i = 0; i < ClipJobs.size() && !StopRequested(); ++i) {
    const TClipJob& job = ClipJobs[i];
    StatusClipHeading(static_cast<int32_t>(i + 1), job);
    for (const int32_t step : script_.ClipSteps) {
      if (StopRequested()) break;
      // Each step is reported against the clip's length in milliseconds; for a clip from 1000 to
      // 3000 that is 2000.
      RaiseClipProgress(int64_t{job.End} - job.Start, step);
    }
    DoneDuration += int64_t{job.End} - job.Start;
  }
  script_.SawStop = StopRequested();
  // The closing 1000 per mille is reported only when the scripted result succeeds and no stop
  // arrived.
  if (Succeeded(script_.Result) && !StopRequested()) RaiseProgress(1000);
  return FinishRun(script_.Result);
}

std::unique_ptr<TProducerBase> FakeThread::CreateProducer() {
  if (script_.BeforeCreate) script_.BeforeCreate();
  return std::make_unique<FakeProducer>(script_);
}

FakeEngines::FakeEngines(FakeScript& script) {
  for (const TEngine engine : {TEngine::AviLossless, TEngine::WmvLossless, TEngine::Mp4Lossless, TEngine::FfmLossless,
                               TEngine::AviReindex, TEngine::WmvReconstruct, TEngine::FfmReconstruct}) {
    // The lambda captures this, which is why FakeEngines cannot be copied.
    Table.Register(engine, [this, engine, &script](IMainThread& mainThread) {
      Created.push_back(engine);
      return std::make_shared<FakeThread>(mainThread, script);
    });
  }
}

void PumpToEnd(TPumpedMainThread& mainThread, const TWorkRoot& job, const FakeScript& script) {
  // The thread's end wakes no one, so look often.
  mainThread.PumpUntil([&] { return !job.Running() && script.ThreadGone->load(); }, {}, std::chrono::milliseconds(1));
}

}  // namespace korvel::test
