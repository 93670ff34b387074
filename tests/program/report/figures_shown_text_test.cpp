// Names as every output shows them: escaped in the summary (one line per name, whatever its
// bytes), and in the HTML page in the same escaped form, the page staying well-formed XML.

#include <gtest/gtest.h>

#include <string>

#include "program/report/report_run.h"
#include "report/shown_text.h"

namespace torivect::testing {
namespace {

using report::shownName;
using report::xmlText;

TEST(FiguresShownText, NamesAndXmlTextByTheirBytes) {
  struct Case {
    std::string text;
    std::string name; // shownName
    std::string xml;  // xmlText
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"rows.txt", "rows.txt", "rows.txt"},
      {"a b,c", "a b,c", "a b,c"},
      {"a\nb", "a\\nb", "a" + fffd + "b"},
      {"a\tb\rc", "a\\tb\\rc", "a" + fffd + "b" + fffd + "c"},
      {"back\\slash", "back\\\\slash", "back\\slash"},
      {"x\\ny", "x\\\\ny", "x\\ny"}, // a backslash and an n stay apart from a line end
      {"\x01\x1F\x7F", "\\x01\\x1f\\x7f", fffd + fffd + fffd},
      {"\xFF", "\\xff", fffd},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},                     // é
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80", // € and an emoji
       "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"caf\xC3", "caf\\xc3", "caf" + fffd},                   // cut short
      {"\xC3(", "\\xc3(", fffd + "("},                         // no continuation byte
      {"\xC0\xAF", "\\xc0\\xaf", fffd + fffd},                 // overlong /
      {"\xE0\x80\xAF", "\\xe0\\x80\\xaf", fffd + fffd + fffd}, // overlong /
      {"\xED\xA0\x80", "\\xed\\xa0\\x80", fffd + fffd + fffd}, // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", fffd + fffd + fffd + fffd}, // past U+10FFFF
      {"\xC2\x85", "\\xc2\\x85", fffd},                                        // C1 control NEL
      {"\xEF\xBF\xBE", "\\xef\\xbf\\xbe", fffd},                               // U+FFFE
      {"<a & \"b\">", "<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownName(c.text), c.name) << c.name;
    EXPECT_EQ(xmlText(c.text), c.xml) << c.name;
  }
}

// Whether text is UTF-8 with no control character but the line end.
bool cleanUtf8(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) {
        return false;
      }
      ++at;
      continue;
    }
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0u) != 0x80u) {
        return false;
      }
    }
    at += length;
  }
  return true;
}

// A name with a line end, a control byte, a byte that is no UTF-8 and a backslash, and the
// form the outputs show it in.
const std::string kOddName = "a\nb\x01\xFF\\c.txt";
const std::string kOddNameShown = "a\\nb\\x01\\xff\\\\c.txt";

// Why such a name cannot be made here; empty where it can.
std::string oddNamesRefused() {
#ifdef _WIN32
  return "Windows takes no line end or control character in a file name";
#else
  return underEmulator() ? "the emulated file system does not take these bytes in a name" : "";
#endif
}

// A file whose name holds a line end, a control byte, a byte that is no UTF-8 and a backslash:
// the summary names its left-out row on one line, the page lists it in the same escaped form
// and stays clean UTF-8 without control characters.
TEST(FiguresShownText, AnOddFileNameInTheSummaryAndThePage) {
  if (const std::string why = oddNamesRefused(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  std::string dir = makeTempDirectory();
  const std::string& name = kOddName;
  const std::string& shown = kOddNameShown;
  writeFile(dir + "/" + name, "nan 90 0 0\n1 90 0.5 90\n");
  ProgramResult result = runReport(dir, {"--html", "page.html", "--svg", "plot", name});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(
      result.out.find("\nleft out: 1 row with a value that is not finite (" + shown + ":1)\n"),
      std::string::npos)
      << result.out;
  EXPECT_TRUE(cleanUtf8(result.out)) << result.out;
  std::string page = readFile(dir + "/page.html");
  EXPECT_NE(page.find("<p>Files: " + shown + "</p>"), std::string::npos);
  EXPECT_NE(page.find("(" + shown + ":1)</p>"), std::string::npos);
  EXPECT_TRUE(cleanUtf8(page));
  for (const char* reading : {"t0", "t1", "change"}) {
    EXPECT_TRUE(cleanUtf8(readFile(dir + "/plot-" + reading + ".svg"))) << reading;
  }
  removeTree(dir);
}

// The messages name a file in the same escaped form: one line on standard error whatever the
// name holds.
TEST(FiguresShownText, AnOddFileNameInTheMessages) {
  if (const std::string why = oddNamesRefused(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  std::string dir = makeTempDirectory();
  const std::string& name = kOddName;
  const std::string& shown = kOddNameShown;
  writeFile(dir + "/bad" + name, "1 90 x 0\n");
  writeFile(dir + "/long" + name, "1 2 3 4 5\n");
  writeFile(dir + "/rows.txt", "1 90 0.5 90\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"missing" + name}, "missing" + shown + ": No such file or directory\n"},
      {{"bad" + name},
       "bad" + shown + ":1: Bad real number in item 3 of list input: found \"x\"\n"},
      {{"long" + name},
       "long" + shown + ":1: more than 4 numbers on one line (the rest would be ignored)\n"},
      {{"--csv", "no-such-dir/" + name, "rows.txt"},
       "no-such-dir/" + shown + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProgramResult result = runReport(dir, c.arguments);
    EXPECT_EQ(result.exitStatus, 2) << c.message;
    EXPECT_EQ(result.err, c.message);
  }
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
