#pragma once
// The cells of a summary line, found by its label: what the figure tests compare.

#include <string>
#include <vector>

#include "support/lines.h"

namespace torivect::testing {

// The cells of the summary line that starts with the label and a blank, split at runs of two
// or more blanks (a cell may hold single blanks: "-0.676 x 2.9", "< 0.001").
inline std::vector<std::string> summaryCells(const std::string& summary, const std::string& label) {
  for (const std::string& line : splitLines(summary)) {
    if (line.rfind(label, 0) != 0 || line.size() <= label.size() || line[label.size()] != ' ') {
      continue;
    }
    std::vector<std::string> cells;
    const std::string rest = line.substr(label.size());
    std::size_t i = 0;
    while (i < rest.size()) {
      while (i < rest.size() && rest[i] == ' ') {
        ++i;
      }
      std::size_t j = rest.find("  ", i);
      if (j == std::string::npos) {
        j = rest.size();
      }
      if (j > i) {
        cells.push_back(rest.substr(i, j - i));
      }
      i = j;
    }
    return cells;
  }
  return {};
}

} // namespace torivect::testing
