/*
 * Drives one job in a terminal until it finishes. Callbacks on the job route status lines and
 * progress to the ProductionOutput streams, and a SIGINT handler turns Ctrl+C into a single Stop
 * request. RunJobToEnd installs the callbacks before Run, then pumps the main thread until
 * OnFinished fires, with the pump's second callback polling the stop flag and redrawing the
 * progress line. The progress line is redrawn in place with a carriage return and is closed with a
 * newline before any status line, so the two never share a line.
 */
#include "cli/production_run.h"

#include <chrono>
#include <csignal>
#include <string>

#include "base/time_text.h"
#include "cli/commands.h"
#include "lang/lang.h"

namespace korvel::cli {
namespace {

// Set only by the signal handler and cleared by InterruptGuard; a volatile sig_atomic_t is the
// kind of object a handler may write.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
  // A second Ctrl+C ends the program at once, as users expect of a terminal tool.
  std::signal(SIGINT, SIG_DFL);
}

// Installs the Ctrl+C handler for the duration of one run.
class InterruptGuard {
public:
  InterruptGuard() {
    stopRequested = 0;
    // Clearing the flag first drops a Ctrl+C left over from an earlier run; the handler it
    // replaces is kept so the destructor can put it back.
    previous_ = std::signal(SIGINT, RequestStop);
  }
  ~InterruptGuard() { std::signal(SIGINT, previous_); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
  void (*previous_)(int);
};

// Draws a 30-character bar with percentage and elapsed time, only when showProgress is set; drawn_
// records an open line so End writes its newline at most once.
class ProgressLine {
public:
  explicit ProgressLine(const ProductionOutput& output) : output_(output), start_(std::chrono::steady_clock::now()) {}

  void Show(int32_t perMille) {
    perMille_ = perMille;
    Draw();
  }
  void Refresh() { Draw(); }
  void End() {
    if (drawn_) output_.progress << "\n" << std::flush;
    drawn_ = false;
  }

private:
  void Draw() {
    if (!output_.showProgress) return;
    constexpr int kWidth = 30;
    // Example: perMille 475 gives 475*30/1000 = 14 filled cells of 30 and shows " 47.5 %"; the
    // product is taken in 64 bits.
    const int filled = static_cast<int>(static_cast<int64_t>(perMille_) * kWidth / 1000);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%5.1f %%", perMille_ / 10.0);
    output_.progress << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << percent << "  "
                     << TimeToTextCs(static_cast<int32_t>(elapsed.count())) << std::flush;
    drawn_ = true;
  }

  const ProductionOutput& output_;
  std::chrono::steady_clock::time_point start_;
  int32_t perMille_ = 0;
  bool drawn_ = false;
};

}  // namespace

int RunJobToEnd(TWorkRoot& job, TPumpedMainThread& mainThread, const ProductionOutput& output) {
  ProgressLine progress(output);
  bool finished = false;
  job.OnStatus = [&](const std::string& line) {
    progress.End();  // a status line never lands in the middle of the progress line
    output.status << line << "\n" << std::flush;
    progress.Refresh();
  };
  job.OnProgress = [&](int32_t perMille) { progress.Show(perMille); };
  job.OnVerifyProgress = [&](int32_t perMille) { progress.Show(perMille); };
  // Only this callback ends the pump below.
  job.OnFinished = [&](TWorkRoot&) { finished = true; };

  InterruptGuard interrupt;
  // A false Run means the job never started, so nothing is pumped; the guard still restores the
  // previous SIGINT handler on return.
  if (!job.Run()) {
    output.status << LangStr("Base", "Failure") << " : no engine for this kind of file is built into this program.\n";
    return kExitFailed;
  }
  bool stopSent = false;
  mainThread.PumpUntil([&] { return finished; },
                       [&] {
                         // The flag stays set once raised, so stopSent makes Stop be called at
                         // most once.
                         if (stopRequested && !stopSent) {
                           stopSent = true;
                           job.Stop();
                         }
                         progress.Refresh();
                       });
  progress.End();
  // A negative Result fails the run before verification is looked at.
  if (job.Result() < 0) return kExitFailed;
  const auto& verification = job.Verification();
  // When the job verifies its output, success also needs a verification object reporting Verified;
  // a job that does not verify succeeds on its Result alone.
  return !job.VerifyAfterRun || (verification && verification->Verified()) ? kExitOk : kExitFailed;
}

}  // namespace korvel::cli
