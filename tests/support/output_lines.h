#pragma once
// Picking lines out of a captured standard output, to check the result lines of a long
// session row by row (readable on failure) while its screens are checked elsewhere.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace torivect::testing {

// The output lines (each with its CR LF) that begin with one of the given texts, in order.
inline std::vector<std::string> linesStartingWith(std::string_view out,
                                                  std::initializer_list<std::string_view> starts) {
  std::vector<std::string> found;
  std::size_t begin = 0;
  while (begin < out.size()) {
    std::size_t end = out.find('\n', begin);
    end = end == std::string_view::npos ? out.size() : end + 1;
    const std::string_view text = out.substr(begin, end - begin);
    for (std::string_view start : starts) {
      if (text.substr(0, start.size()) == start) {
        found.emplace_back(text);
        break;
      }
    }
    begin = end;
  }
  return found;
}

// How many lines are exactly the given line (with its CR LF).
inline std::size_t countLines(std::string_view out, std::string_view line) {
  std::size_t count = 0;
  for (std::size_t at = out.find(line); at != std::string_view::npos; at = out.find(line, at + 1)) {
    if (at == 0 || out[at - 1] == '\n') {
      ++count;
    }
  }
  return count;
}

} // namespace torivect::testing
