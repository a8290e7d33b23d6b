/*
 * Builds the texts the dialog shows from the raw difference rows. Every cell is trimmed of spaces,
 * tabs and line ends, and separators are added so that a row reads as label, first value, second
 * value.
 */
#include "mediainfo/difference_cells.h"

#include <algorithm>
#include <string_view>

namespace korvel {
namespace {

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The suffix goes only after text that is not empty once trimmed, so "  \t" gives "" and not " =
// ".
std::string WithSuffix(std::string_view text, std::string_view suffix) {
  std::string trimmed = Trimmed(text);
  if (!trimmed.empty()) trimmed += suffix;
  return trimmed;
}

}  // namespace

TDifferenceRows DifferenceCellTexts(const TDifferenceRows& rows) {
  TDifferenceRows cells;
  // Entries beyond the shortest of the three columns are dropped.
  const size_t count = std::min({rows.Labels.size(), rows.Values1.size(), rows.Values2.size()});
  for (size_t i = 0; i < count; ++i) {
    // A row without a label heads the value columns; separators there would read as a value.
    const bool heading = Trimmed(rows.Labels[i]).empty();
    cells.Add(WithSuffix(rows.Labels[i], " = "), heading ? Trimmed(rows.Values1[i]) : WithSuffix(rows.Values1[i], "  :  "),
              Trimmed(rows.Values2[i]));
  }
  return cells;
}

}  // namespace korvel
