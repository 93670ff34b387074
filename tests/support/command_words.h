#pragma once
// A command as words, handed to exec or spawn calls.

#include <string>
#include <vector>

namespace torivect::testing {

// The argument vector of a command's words: pointers into the words, then a null pointer.
// It is valid while the words are.
inline std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  return argv;
}

} // namespace torivect::testing
