#include "support/exit_screen.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace torivect::testing {
namespace {

// A session whose last answer is "exit" at the follow-up question.
constexpr const char* kSessionOutput = TORIVECT_TRANSCRIPTS_DIR "/change_advisories.out";

bool blank(std::string_view line) {
  return line.find_first_not_of(" \r\n") == std::string_view::npos;
}

std::string readExitScreen() {
  std::ifstream in(kSessionOutput, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string out = bytes.str();
  // The screen starts after the last line of text but one (the question); its own text line
  // is the last.
  std::size_t screenStart = 0;
  std::size_t lastTextEnd = 0;
  for (std::size_t begin = 0; begin < out.size();) {
    const std::size_t lf = out.find('\n', begin);
    const std::size_t end = lf == std::string::npos ? out.size() : lf + 1;
    if (!blank(std::string_view(out).substr(begin, end - begin))) {
      screenStart = lastTextEnd;
      lastTextEnd = end;
    }
    begin = end;
  }
  return out.substr(screenStart);
}

} // namespace

const std::string& exitScreen() {
  static const std::string screen = readExitScreen();
  return screen;
}

} // namespace torivect::testing
