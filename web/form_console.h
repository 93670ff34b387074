#pragma once
// The console as a form answers it: the program's dialogues run unchanged on a console whose
// output is captured and whose input is decided only when the program asks, from the prompt
// it has just written. Each answer is one line.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torivect::web {

// What the program asks: the prompt line as written (without its CR LF), the latest line
// before it that ends with a colon (the title of the part being asked, e.g. " old glasses:";
// empty before the first), and where the prompt line starts in the output.
struct Question {
  std::string_view section;
  std::string_view prompt;
  std::size_t promptAt = 0;
};

// The answer line without its LF; no answer ends the console input there (the program then
// stops as at the end of its input).
using Answerer = std::function<std::optional<std::string>(const Question&)>;

// Attaches the console for the run, runs `dialogue`, detaches it, and returns every byte the
// program wrote to the console. A stop of the program (an answer it refuses, no answer) ends
// the process as the program's stop does, its report on standard error.
std::string runOnFormConsole(const std::function<void()>& dialogue, const Answerer& answerer);

// The lines of output[from, to) as a page shows them: CR LF turned into LF, and the blank
// lines (only blanks: the console writes one as two) at both ends left out.
std::string shownLines(std::string_view output, std::size_t from, std::size_t to);

} // namespace torivect::web
