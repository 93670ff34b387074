#include "web/form_console.h"

#include <cstring>

#include "textio/console.h"

namespace torivect::web {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct Answering {
  std::string output;
  const Answerer* answerer = nullptr;
  std::size_t scanned = 0;     // output bytes whose lines have been looked at
  std::string section;         // the latest line ending with a colon
  std::size_t answeredAt = 0;  // the output's size when the latest answer was decided
  bool answered = false;       // whether any answer was decided
  std::string pending;         // the answer line being handed out
  std::size_t pendingFrom = 0; // bytes of it already handed out
};

// The next answer, for the prompt that ends the output; false for none.
bool decideAnswer(Answering& a) {
  const std::string& out = a.output;
  if (a.answered && out.size() == a.answeredAt) {
    return false; // nothing new asked since the last answer
  }
  std::string_view prompt;
  std::size_t promptAt = 0;
  bool lineSeen = false;
  while (a.scanned < out.size()) {
    const std::size_t end = out.find(kLineEnd, a.scanned);
    if (end == std::string::npos) {
      return false; // a prompt is a whole line
    }
    prompt = std::string_view(out.data() + a.scanned, end - a.scanned);
    promptAt = a.scanned;
    lineSeen = true;
    if (!prompt.empty() && prompt.back() == ':') {
      a.section.assign(prompt);
    }
    a.scanned = end + kLineEnd.size();
  }
  if (!lineSeen) {
    return false;
  }
  const std::optional<std::string> answer = (*a.answerer)(Question{a.section, prompt, promptAt});
  if (!answer) {
    return false;
  }
  a.pending = *answer;
  a.pending += '\n';
  a.pendingFrom = 0;
  a.answered = true;
  a.answeredAt = out.size();
  return true;
}

std::size_t supplyAnswer(void* context, unsigned char* into, std::size_t room) {
  Answering& a = *static_cast<Answering*>(context);
  if (a.pendingFrom == a.pending.size() && !decideAnswer(a)) {
    return 0;
  }
  const std::size_t left = a.pending.size() - a.pendingFrom;
  const std::size_t n = left < room ? left : room;
  std::memcpy(into, a.pending.data() + a.pendingFrom, n);
  a.pendingFrom += n;
  return n;
}

} // namespace

std::string runOnFormConsole(const std::function<void()>& dialogue, const Answerer& answerer) {
  Answering a;
  a.answerer = &answerer;
  // A stop's report goes to standard error, as the program's does, also after the run: the
  // stop report channel outlives the console attached here.
  attachConsole(ByteChannel{}, OutputChannel{-1, &a.output}, OutputChannel{2, nullptr});
  console().input.supplyFrom(supplyAnswer, &a);
  dialogue();
  detachConsole();
  return std::move(a.output);
}

std::string shownLines(std::string_view output, std::size_t from, std::size_t to) {
  std::string_view part = output.substr(from, to - from);
  std::string shown;
  std::string blanks; // blank lines held back until a line with text follows
  bool textSeen = false;
  while (!part.empty()) {
    const std::size_t end = part.find(kLineEnd);
    const std::string_view line = part.substr(0, end);
    part = end == std::string_view::npos ? std::string_view() : part.substr(end + kLineEnd.size());
    if (line.find_first_not_of(' ') == std::string_view::npos) {
      if (textSeen) {
        blanks.append(line);
        blanks += '\n';
      }
      continue;
    }
    shown += blanks;
    blanks.clear();
    shown += line;
    shown += '\n';
    textSeen = true;
  }
  return shown;
}

} // namespace torivect::web
