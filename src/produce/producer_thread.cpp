/*
 * Runs one producer on a detached worker and hands each event to the main thread through RunSync.
 * Execute creates the producer, attaches names, jobs and callbacks, runs it, optionally checks the
 * output, and finally calls OnFinished. producerLock_ guards producer_ and stopRequested_, so a
 * stop either reaches the live producer or waits in the flag for AttachProducer.
 */
#include "produce/producer_thread.h"

#include <system_error>
#include <thread>
#include <utility>

#include "lang/lang.h"
#include "produce/producer_base.h"
#include "verify/output_verifier.h"
#include "verify/verify_text.h"

namespace korvel {

void TProducerThread::AddClipJob(const std::filesystem::path& fileName, int32_t start, int32_t end, int32_t total) {
  clipJobs_.push_back({fileName, start, start, end, total});
}

bool TProducerThread::Start() {
  try {
    // The lambda's shared_ptr keeps this object alive through Execute; shared_from_this throws
    // bad_weak_ptr without an owning shared_ptr, and starting a thread can throw system_error.
    std::thread([self = shared_from_this()] { self->Execute(); }).detach();
    return true;
  } catch (const std::bad_weak_ptr&) {
    return false;
  } catch (const std::system_error&) {
    return false;
  }
}

void TProducerThread::Stop() {
  if (OnStatus) OnStatus(LangStr("Korvel1", "StopByUser"));
  RequestProducerStop();
}

void TProducerThread::Abandon() {
  // Handlers are cleared on the main thread, where every event is delivered, so no later event
  // reaches the departed listener.
  OnStatus = nullptr;
  OnProgress = nullptr;
  OnFinished = nullptr;
  OnVerifyProgress = nullptr;
  RequestProducerStop();
}

void TProducerThread::RequestProducerStop() {
  std::lock_guard lock(producerLock_);
  stopRequested_ = true;
  // verifyStop_ is set too, so a stop that arrives during CheckOutput ends the check.
  verifyStop_.store(true, std::memory_order_relaxed);
  if (!producer_) return;
  try {
    producer_->RequestStop();
  } catch (...) {
    // The flag is what counts; an engine's failure to interrupt its library early only
    // delays the stop.
  }
}

void TProducerThread::Execute() {
  try {
    std::unique_ptr<TProducerBase> producer = CreateProducer();
    if (producer) {
      AttachProducer(*producer);
      // Detached before the producer is destroyed, even when Run throws.
      struct Detach {
        TProducerThread& thread;
        ~Detach() { thread.DetachProducer(); }
      } detach{*this};
      // detach is declared after producer, so it is destroyed first and producer_ is cleared
      // before the producer itself dies.
      result_ = producer->Run();
    }
  } catch (...) {
    // Nothing may escape a worker thread; whatever was thrown failed the run.
    result_ = E_FAIL;
  }
  if (VerifyAfterRun && Succeeded(result_)) CheckOutput();
  main_.RunSync([this] {
    if (OnFinished) OnFinished(*this);
  });
}

void TProducerThread::CheckOutput() {
  try {
    PostStatus("");
    PostStatus(LangStr("Base", "Verification") + " ...");
    TVerifyOptions options;
    options.Stop = &verifyStop_;
    options.OnProgress = [this](int32_t perMille) {
      main_.RunSync([this, perMille] {
        if (OnVerifyProgress) OnVerifyProgress(perMille);
      });
    };
    verification_ = korvel::VerifyOutput(DestName, ClipsOfJobs(clipJobs_), options);
    for (const std::string& line : ReportLines(*verification_)) PostStatus("    " + line);
  } catch (...) {
    // A check that could not run decides nothing; the run's own result stands.
    verification_.reset();
  }
}

void TProducerThread::AttachProducer(TProducerBase& producer) {
  producer.OnStatus = [this](const std::string& text) { PostStatus(text); };
  producer.OnProgress = [this](int32_t perMille) { PostProgress(perMille); };
  producer.SourceName = SourceName;
  producer.DestName = DestName;
  producer.ClipJobs = clipJobs_;
  producer.LeftOut = LeftOut;
  std::lock_guard lock(producerLock_);
  producer_ = &producer;
  // A stop requested before the producer existed is applied here, under the lock, so none is lost.
  if (stopRequested_) producer.RequestStop();
}

void TProducerThread::DetachProducer() {
  std::lock_guard lock(producerLock_);
  producer_ = nullptr;
}

void TProducerThread::PostStatus(const std::string& text) {
  // text is captured by reference; RunSync waits for the main thread, so the string outlives the
  // call.
  main_.RunSync([this, &text] {
    if (OnStatus) OnStatus(text);
  });
}

void TProducerThread::PostProgress(int32_t perMille) {
  main_.RunSync([this, perMille] {
    if (OnProgress) OnProgress(perMille);
  });
}

}  // namespace korvel
