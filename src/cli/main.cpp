// korvel-cli: the editor's engine for scripts and terminals.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "lang/language.h"
#include "lang/language_folder.h"

namespace {

using korvel::cli::kExitOk;
using korvel::cli::kExitUnreadable;

// Options of check, join, produce and reconstruct. One set serves them all because exactly one
// subcommand is parsed per run.
struct ProductionFlags {
  std::optional<std::filesystem::path> language;
  bool quiet = false;
  bool noVerify = false;
};

// CLI::ExistingFile makes parsing fail when the language file is absent, before any command runs.
void AddLanguageFlag(CLI::App& command, std::optional<std::filesystem::path>& language) {
  command.add_option("--lang", language, "Language file for the words printed (default: the user's locale)")
      ->check(CLI::ExistingFile);
}

// --no-verify is added apart, to join and produce only; reconstruct never sets it, so its verify
// stays on.
void AddProductionFlags(CLI::App& command, ProductionFlags& flags) {
  AddLanguageFlag(command, flags.language);
  command.add_flag("-q,--quiet", flags.quiet, "No progress line on the terminal");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvel::cli;
  CLI::App app{"Korvel: cut, join and repair video files without re-encoding"};
  // Naming no subcommand, or two, is a parse error and ends in the catch below.
  app.require_subcommand(1);

  std::vector<std::filesystem::path> infoFiles;
  bool json = false;
  bool details = false;
  CLI::App* info = app.add_subcommand("info", "Detect and describe media files");
  info->add_flag("--details", details, "Print the engine's raw description fields");
  // --json and --details exclude each other, so the form chosen below never sees both set.
  info->add_flag("--json", json, "Print the descriptions as JSON")->excludes("--details");
  info->add_option("FILE", infoFiles, "Media files")->required();

  ProductionFlags flags;
  std::filesystem::path checkA;
  std::filesystem::path checkB;
  CLI::App* check = app.add_subcommand("check", "Tell whether clips of two files can be joined");
  check->add_option("FILE_A", checkA, "First media file")->required();
  check->add_option("FILE_B", checkB, "Second media file")->required();
  AddLanguageFlag(*check, flags.language);

  std::filesystem::path joinOutput;
  std::vector<std::string> joinClips;
  CLI::App* join = app.add_subcommand("join", "Join clips into one new file without re-encoding");
  join->add_option("-o,--output", joinOutput, "The file to write")->required();
  join->add_option("CLIP", joinClips, "FILE (the whole file) or FILE@START-END, times in ms or h:mm:ss[.fff]")
      ->required();
  AddProductionFlags(*join, flags);
  join->add_flag("--no-verify", flags.noVerify, "Do not check the output when the join ends");

  std::filesystem::path project;
  std::optional<std::filesystem::path> produceOutput;
  CLI::App* produce = app.add_subcommand("produce", "Produce a project's clip list into one new file");
  produce->add_option("PROJECT", project, "A .korvelproj file")->required();
  // Without -o the option stays empty and RunProduce chooses the name.
  produce->add_option("-o,--output", produceOutput, "The file to write (default: beside the first clip, _S01 ...)");
  AddProductionFlags(*produce, flags);
  produce->add_flag("--no-verify", flags.noVerify, "Do not check the output when the run ends");

  korvel::cli::VerifyRequest verifyRequest;
  CLI::App* verify = app.add_subcommand("verify", "Check an output: its times, its joins and its clips' lengths");
  verify->add_option("OUT", verifyRequest.output, "The output to check")->required();
  // CLIP is optional; with none, only the output itself is checked.
  verify->add_option("CLIP", verifyRequest.clips, "The clips that made it, as join takes them");
  verify->add_option("--project", verifyRequest.project, "The project whose clips made it");
  verify->add_flag("--json", verifyRequest.json, "Print the report as JSON");
  verify->add_flag("--full", verifyRequest.full, "Decode every frame of every stream");

  std::filesystem::path damaged;
  std::optional<std::filesystem::path> repairOutput;
  CLI::App* reconstruct = app.add_subcommand("reconstruct", "Repair a damaged file into a new one");
  reconstruct->add_option("FILE", damaged, "The file to repair")->required();
  reconstruct->add_option("-o,--output", repairOutput, "The file to write (default: beside it, _Re ...)");
  AddProductionFlags(*reconstruct, flags);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help or the error. It returns 0 for --help, which stays 0; any other
    // parse failure becomes the usage code 2.
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUnreadable;
  }

  // info and verify return here, before the language is loaded, which is why neither takes --lang.
  if (*info)
    return RunInfo(infoFiles, json ? InfoForm::Json : details ? InfoForm::Details : InfoForm::Summary, std::cout,
                   std::cerr);
  if (*verify) return RunVerify(verifyRequest, std::cout, std::cerr);

  // --lang must replace the default path before LoadLanguage, so the order of these calls matters.
  korvel::TLanguage language(korvel::ProgramLanguageFolder());
  if (flags.language) language.SetCurrentPath(*flags.language);
  language.LoadLanguage();
  if (*check) return RunCheck(checkA, checkB, std::cout, std::cerr);
  // The progress line shows only without --quiet and when stderr is a terminal, so redirected
  // output gets none.
  const ProductionStreams io{std::cout, std::cerr, !flags.quiet && ::isatty(STDERR_FILENO) == 1, !flags.noVerify};
  if (*join) return RunJoin(joinOutput, joinClips, io);
  if (*produce) return RunProduce(project, produceOutput, io);
  // Exactly one subcommand was parsed and the others have returned, so reconstruct is the only one
  // left.
  return RunReconstruct(damaged, repairOutput, io);
}
