#pragma once
// The one line splitter of the tests, the fuzz targets and the benchmarks.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torivect::testing {

// The lines of a text split at LF, without the LF; a last piece without LF is a line too, and
// an empty text has none. A CR stays part of its line.
inline std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

} // namespace torivect::testing
