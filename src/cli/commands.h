#pragma once
// The korvel-cli commands. Each returns the process exit code.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // not compatible, or a file could not be described
inline constexpr int kExitUnreadable = 2;  // usage error, or a file could not be read

// How info prints: in words, the engine's raw fields, or those fields as JSON.
enum class InfoForm { Summary, Details, Json };
int RunInfo(const std::vector<std::filesystem::path>& files, InfoForm form, std::ostream& out, std::ostream& err);
int RunCheck(const std::filesystem::path& fileA, const std::filesystem::path& fileB, std::ostream& out,
             std::ostream& err);

// Where the production commands talk: status lines to out, messages and progress to err.
struct ProductionStreams {
  std::ostream& out;
  std::ostream& err;
  bool showProgress;
  // Joins check their output when the run ends well (not with --no-verify).
  bool verify = true;
};

int RunJoin(const std::filesystem::path& output, const std::vector<std::string>& clips, const ProductionStreams& io);
int RunProduce(const std::filesystem::path& project, const std::optional<std::filesystem::path>& output,
               const ProductionStreams& io);
// Checks an output against the clips that made it (none: only the output itself). text or
// JSON on out; 0 verified, 1 a fault found, 2 a usage error or an unreadable file.
struct VerifyRequest {
  std::filesystem::path output;
  std::vector<std::string> clips;
  std::optional<std::filesystem::path> project;
  bool json = false;
  bool full = false;
};
int RunVerify(const VerifyRequest& request, std::ostream& out, std::ostream& err);

int RunReconstruct(const std::filesystem::path& source, const std::optional<std::filesystem::path>& output,
                   const ProductionStreams& io);

}  // namespace korvel::cli
