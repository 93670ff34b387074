#pragma once
// Console answers: a choice (the first character) and a name field, read as whole lines, and
// a real or an integer, read by the number reader (number_reader.h) from the console input.
// A choice or a name consumes exactly one line and keeps only what it returns, so an answer
// line of any length costs no memory. End of input, a line over the length limit and read
// failures end the program through fatalIoStop on channel 5.

#include <array>
#include <cstddef>
#include <cstdint>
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

// One real or integer target, as the number reader reads it (a null answer leaves it alone).
void readReal(std::string_view prompt, float& target);
void readInteger(std::string_view prompt, std::int32_t& target);

inline std::string_view nameFieldText(const NameField& field) {
  return std::string_view(field.data(), field.size());
}

} // namespace torivect
