/*
 * Runs the check command: both files are described, and an unreadable or unanalysed one stops the
 * run with its reason. Two files of one format print "compatible" and the streams a join would
 * leave out. Otherwise the reason and a table of the differing fields are printed, and the exit
 * code is 1.
 */
#include <algorithm>
#include <iterator>

#include "cli/commands.h"
#include "cli/difference_table_text.h"
#include "cli/media_report.h"
#include "mediainfo/difference_rows.h"
#include "mediainfo/same_format.h"
#include "mediainfo/streams_left_out.h"

namespace korvel::cli {

int RunCheck(const std::filesystem::path& fileA, const std::filesystem::path& fileB, std::ostream& out,
             std::ostream& err) {
  MediaReport a = MakeMediaReport(fileA);
  MediaReport b = MakeMediaReport(fileB);
  // Files are checked in order, so when both fail only the first one's reason is printed.
  for (const MediaReport* report : {&a, &b}) {
    if (!report->analysed) {
      err << "korvel-cli: " << UnanalysedReason(*report) << "\n";
      return kExitUnreadable;
    }
  }
  QdMISameChk chk;
  chk.Title1 = "First file";
  chk.Title2 = "Second file";
  if (IsSameFormat(&a.info, &b.info, &chk)) {
    out << "compatible\n";
    // A join copies what the output can hold; what it cannot is said before anything is written.
    std::vector<std::string> leftOut = StreamsLeftOut(a.info);
    // Naming one file twice would otherwise list its left-out streams twice.
    if (fileB != fileA) std::ranges::copy(StreamsLeftOut(b.info), std::back_inserter(leftOut));
    for (const std::string& stream : leftOut) out << "left out, the output cannot carry it: " << stream << "\n";
    return kExitOk;
  }
  out << "not compatible: " << DescribeIncompatibility(a.info, b.info, chk) << "\n";
  PrintDifferenceTable(FormatDifferenceRows(chk), out);
  return kExitFailed;
}

}  // namespace korvel::cli
