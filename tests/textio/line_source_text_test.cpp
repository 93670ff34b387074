// The line source's queries for a reader that reads rows while text follows: skipToText
// passes over blank lines and stops inside the next line with text, which beginLine then
// takes; skipLine passes over one line; lastTextLine and loneCrLine say where text and CRs
// that end no line were met. Every case runs at block sizes that split its lines and CR LF
// pairs everywhere, and at the program's own.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/stop_catcher.h"
#include "textio/fatal_stop.h"
#include "textio/line_source.h"

namespace torivect {
namespace {

// A stop as the cases show it: the problem (the record-length text shortened), its line and
// what was found there.
std::string shownStop(const testing::CaughtStop& stop) {
  const std::string problem =
      stop.problem == "Reading more data than the record size (RECL)" ? "RECL" : stop.problem;
  return problem + " line " + std::to_string(stop.lineNumber) + " [" + stop.found + "]";
}

const std::size_t kBlockSizes[] = {1, 2, 3, 5, kInputBlockSize};

// What a reader of rows sees: for each line with text, its number, the first character of
// its text, and "cr" when the line held a CR that ends no line; then where the input ended
// and the last line with text. Or the stop.
std::string textLines(const std::string& input, std::size_t blockSize,
                      std::int64_t maxLineLength = kMaxLineLength, bool header = false) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  ByteChannel channel;
  channel.data = bytes;
  channel.size = input.size();
  LineSource source;
  source.name(kDataFileChannel, std::string("rows"));
  source.open(channel, LineLimits{maxLineLength, blockSize});
  const testing::StopCatcher catcher;
  std::string shown;
  try {
    if (header && !source.skipLine()) {
      shown += "no header ";
    }
    while (source.skipToText()) {
      source.beginLine();
      shown += std::to_string(source.lineNumber()) + ":" + static_cast<char>(source.peek());
      source.finishLine();
      if (source.loneCrLine() == source.lineNumber()) {
        shown += " cr";
      }
      shown += " | ";
    }
    shown += "end " + std::to_string(source.lineNumber()) + " text " +
             std::to_string(source.lastTextLine());
  } catch (const testing::CaughtStop& stop) {
    shown += shownStop(stop);
  }
  source.close();
  return shown;
}

TEST(SkipToText, BlankLinesArePassedOverAndTheTextLineIsBegunWhereItsTextStarts) {
  struct Case {
    std::string input;
    std::string shown;
  };
  const Case cases[] = {
      {"", "end 0 text 0"},
      {"\n \n\t\r\n", "end 3 text 0"},
      {"1 2 3 4\n", "1:1 | end 1 text 1"},
      {"1 2 3 4", "1:1 | end 1 text 1"},
      {"\n\n  \t 5\n\n \r\n", "3:5 | end 5 text 3"},
      {" x\r\n\r\n y\n", "1:x | 3:y | end 3 text 3"},
      // A CR that ends no line is a blank, and the line holding it is marked.
      {"\r\r\n \rz\n", "2:z cr | end 2 text 2"},
      {"1 2\r3 4\r", "1:1 cr | end 1 text 1"},
      {"a\rb\n c\n", "1:a cr | 2:c | end 2 text 2"},
      {"trailing\r", "1:t cr | end 1 text 1"},
      // Any byte but blank, tab, CR and LF is text.
      {std::string("\n\0\n", 3), std::string("2:\0 | end 2 text 2", 18)},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : kBlockSizes) {
      EXPECT_EQ(textLines(c.input, block), c.shown)
          << "input \"" << c.input << "\", blocks of " << block;
    }
  }
}

TEST(SkipToText, EveryLinePassedOverIsHeldToTheLengthLimit) {
  struct Case {
    std::string input;
    std::string shown;
  };
  // At a limit of 4: a blank line of 4 passes, one of 5 stops without text found, and the
  // blanks before a line's text count toward its length once beginLine has taken it.
  const Case cases[] = {
      {"    \nab\n", "2:a | end 2 text 2"}, {"\n     \nab\n", "RECL line 2 []"},
      {"   ab\n", "1:aRECL line 1 []"},     {"    a\n", "RECL line 1 []"},
      {"   a\n", "1:a | end 1 text 1"},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : kBlockSizes) {
      EXPECT_EQ(textLines(c.input, block, 4), c.shown)
          << "input \"" << c.input << "\", blocks of " << block;
    }
  }
}

TEST(SkipLine, PassesOverTheFirstLineWhateverItHolds) {
  struct Case {
    std::string input;
    std::string shown;
  };
  const Case cases[] = {
      {"", "no header end 0 text 0"},
      {"m0 a0 m1 a1\n1 2 3 4\n", "2:1 | end 2 text 2"},
      {"\n1 2 3 4\n", "2:1 | end 2 text 2"},
      {"only a header", "end 1 text 0"},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : kBlockSizes) {
      EXPECT_EQ(textLines(c.input, block, kMaxLineLength, true), c.shown)
          << "input \"" << c.input << "\", blocks of " << block;
    }
  }
}

} // namespace
} // namespace torivect
