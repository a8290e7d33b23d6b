/*
 * Runs ffprobe and ffmpeg on a file and turns their CSV lines into key-frame times and per-picture
 * digests for the first video stream. Every time is shifted by the container's start_time and
 * given in microseconds. For example, a picture at 1.52 s in a container starting at 0.02 s gives
 * 1500000. SourceTimeOfFirstPicture combines two Pictures calls to find an output's first picture
 * in its source by digest.
 */
#include "support/key_frame_probe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support/cli_run.h"

namespace korvel::test {
namespace {

// Blank lines are dropped, so the trailing newline of a tool's output adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// A start_time of "N/A" counts as 0; empty output also gives 0 through atof.
double ContainerStart(const std::filesystem::path& file) {
  const CliRun run = RunCommand("ffprobe -v error -show_entries format=start_time -of csv=p=0 " + Quoted(file));
  return run.out.starts_with("N/A") ? 0.0 : std::atof(run.out.c_str());
}

// ffprobe's "N/A" is not a number.
double Seconds(const std::string& text) {
  // An empty field is also NaN, because text[0] is then the string's terminating null.
  return std::isdigit(static_cast<unsigned char>(text[0])) ? std::stod(text) : NAN;
}

}  // namespace

std::vector<int64_t> ProbedKeyFrames(const std::filesystem::path& file, bool avi) {
  // ffprobe writes fields in its own order, not the order asked: dts_time before flags for
  // packets, key_frame before the timestamp for frames. That is why the halves of each line are
  // read the other way round below.
  const std::string entries =
      avi ? "-show_entries packet=flags,dts_time" : "-show_entries frame=key_frame,best_effort_timestamp_time";
  const CliRun run = RunCommand("ffprobe -v error -select_streams v:0 " + entries + " -of csv=p=0 " + Quoted(file));
  const double start = ContainerStart(file);
  std::vector<int64_t> times;
  for (const std::string& line : Lines(run.out)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string key = avi ? line.substr(comma + 1) : line.substr(0, comma);
    const double seconds = Seconds(avi ? line.substr(0, comma) : line.substr(comma + 1));
    // A packet counts when its flags start with K; a frame counts when key_frame is 1.
    if (avi ? key.starts_with("K") : key == "1")
      times.push_back(std::isnan(seconds) ? -1 : std::llround((seconds - start) * 1e6));
  }
  return times;
}

std::vector<Picture> Pictures(const std::filesystem::path& file) {
  const std::vector<std::string> digests = Lines(
      RunCommand("ffmpeg -v error -i " + Quoted(file) + " -map 0:v:0 -fps_mode passthrough -f framemd5 - | grep -v '^#'")
          .out);
  const std::vector<std::string> times = Lines(
      RunCommand("ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time -of csv=p=0 " +
                 Quoted(file))
          .out);
  const double start = ContainerStart(file);
  std::vector<Picture> pictures;
  // Pairs are made by index up to the shorter list, so an extra line from either tool is ignored
  // rather than read past the end.
  for (size_t i = 0; i < std::min(digests.size(), times.size()); ++i) {
    const double seconds = Seconds(times[i]);
    // The last comma-separated field of a framemd5 line is the picture's MD5.
    pictures.push_back({digests[i].substr(digests[i].rfind(',') + 1),
                        std::isnan(seconds) ? -1 : std::llround((seconds - start) * 1e6)});
  }
  return pictures;
}

std::optional<int64_t> SourceTimeOfFirstPicture(const std::filesystem::path& output, const std::filesystem::path& source) {
  const std::vector<Picture> written = Pictures(output);
  // An output with no decodable picture has nothing to look up.
  if (written.empty()) return std::nullopt;
  const std::vector<Picture> pictures = Pictures(source);
  const auto same = [&](const Picture& p) { return p.digest == written.front().digest; };
  // Exactly one source picture must carry the digest; a repeated picture would make its time
  // ambiguous.
  if (std::ranges::count_if(pictures, same) != 1) return std::nullopt;
  return std::ranges::find_if(pictures, same)->timeUs;
}

}  // namespace korvel::test
