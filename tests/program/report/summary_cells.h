#pragma once
// The cells of a summary line, found by its label: what the figure tests compare.

#include <string>
#include <vector>

#include "support/lines.h"

namespace torivect::testing {

// A summary line's text split at runs of two or more blanks (a cell may hold single blanks:
// "-0.676 x 2.9", "< 0.001").
inline std::vector<std::string> wideSplit(const std::string& text) {
  std::vector<std::string> cells;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') {
      ++i;
    }
    std::size_t j = text.find("  ", i);
    if (j == std::string::npos) {
      j = text.size();
    }
    if (j > i) {
      cells.push_back(text.substr(i, j - i));
    }
    i = j;
  }
  return cells;
}

// The cells of the summary line that starts with the label and a blank (wideSplit).
inline std::vector<std::string> summaryCells(const std::string& summary, const std::string& label) {
  for (const std::string& line : splitLines(summary)) {
    if (line.rfind(label, 0) == 0 && line.size() > label.size() && line[label.size()] == ' ') {
      return wideSplit(line.substr(label.size()));
    }
  }
  return {};
}

} // namespace torivect::testing
