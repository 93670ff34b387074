/*
 * Keeps the process's single console, built on the first call of console(), and switches its
 * channels.
 */
#include "textio/console.h"

#include "textio/fatal_stop.h"

namespace torivect {

Console& console() {
  static Console instance;
  return instance;
}

void attachConsole(ByteChannel input, OutputChannel output, OutputChannel error,
                   LineLimits inputLimits) {
  Console& c = console();
  c.output = output;
  c.error = error;
  // Set before the input is opened, so that a stop from here on reports to the new channel.
  setStopReportChannel(error);
  c.input.name(kConsoleInputChannel, std::nullopt);
  c.input.beginRead("read", {});
  c.input.open(input, inputLimits);
}

void detachConsole() {
  console().input.close();
}

std::string answerDetail(std::string_view prompt) {
  std::size_t first = prompt.find_first_not_of(' ');
  // A prompt of blanks only becomes empty and gives no detail; trailing blanks stay.
  prompt = first == std::string_view::npos ? std::string_view() : prompt.substr(first);
  std::string detail;
  if (!prompt.empty()) {
    detail = "answer to \"";
    detail += prompt;
    detail += "\"";
  }
  return detail;
}

} // namespace torivect
