#pragma once
// Console answers read as whole lines: a choice (the first character) and a name field.
// Each read consumes exactly one line and keeps only what it returns, so an answer line of
// any length costs no memory. End of input, a line over the length limit and read failures end
// the program through fatalIoStop on channel 5.

#include <array>
#include <cstddef>
#include <string_view>

namespace torivect {

inline constexpr std::size_t kNameWidth = 30;

// A file name as typed: exactly kNameWidth bytes, blank-padded on the right.
using NameField = std::array<char, kNameWidth>;

// Each read is handed the prompt it answers, as written, for the location of a failed read.

// The first character of the answer line, a blank for an empty line.
char readChoice(std::string_view prompt = {});

// The first kNameWidth characters of the answer line, blank-padded.
NameField readName(std::string_view prompt = {});

inline std::string_view nameFieldText(const NameField& field) {
  return std::string_view(field.data(), field.size());
}

} // namespace torivect
