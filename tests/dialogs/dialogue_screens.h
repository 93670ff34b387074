#pragma once
// The screens of the two console calculations as a user sees them, and the scripted answers
// that produce them. A table row describes one pass: what is typed and what the result lines
// show; the builders turn a list of rows into one session (the rows as successive passes,
// "1" at each follow-up prompt, "3" after the last) and into the whole expected output.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/astigmatism_change_cases.h"
#include "support/output_lines.h"
#include "support/screens.h"

namespace torivect::testing {

// A field as the program writes it: right-justified, blank-padded to its width.
inline std::string rightJustified(std::string_view text, std::size_t width) {
  std::string field;
  if (text.size() < width) {
    field.assign(width - text.size(), ' ');
  }
  field += text;
  return field;
}

// One answer line.
inline std::string answer(std::string_view text) {
  return std::string(text) + "\n";
}

// ---- over-refraction ----

// One lens as typed; an empty axis means the dialogue does not ask for it.
struct LensAnswers {
  std::string sphere;
  std::string cylinder;
  std::string axis;
};

struct OverRefractionRow {
  LensAnswers oldGlasses;
  LensAnswers overRefraction;
  std::string sphereField;   // the F6.2 text without its padding
  std::string cylinderField; // empty: "there is no astigmatism"
  std::string axisField;     // the I3 text without its padding
};

inline std::string overRefractionHeading() {
  return line("      **** over-refraction ****") + blanks(2);
}

inline std::string lensScreen(std::string_view title, const LensAnswers& lens) {
  std::string s =
      blanks(1) + line(title) + blanks(1) + line("      sphere (D)") + line("      cylinder (D)");
  if (!lens.axis.empty()) {
    s += line("      axis (deg)");
  }
  return s;
}

inline std::string lensAnswers(const LensAnswers& lens) {
  std::string s = answer(lens.sphere) + answer(lens.cylinder);
  if (!lens.axis.empty()) {
    s += answer(lens.axis);
  }
  return s;
}

inline std::string sphereLine(std::string_view field) {
  return raw(" new sphere     " + rightJustified(field, 6) + " D");
}

inline std::string cylinderLine(std::string_view field, std::string_view axis) {
  return raw(" new cylinder   " + rightJustified(field, 6) + " D at " + rightJustified(axis, 3) +
             " deg");
}

// The two result lines of a pass.
inline std::string overRefractionResult(const OverRefractionRow& row) {
  return sphereLine(row.sphereField) + (row.cylinderField.empty()
                                            ? line("there is no astigmatism")
                                            : cylinderLine(row.cylinderField, row.axisField));
}

// A pass from its first blank line to the result lines (the follow-up prompt not included).
inline std::string overRefractionPass(const OverRefractionRow& row) {
  return lensScreen("old glasses:", row.oldGlasses) +
         lensScreen("over-refraction:", row.overRefraction) + blanks(1) + overRefractionResult(row);
}

inline std::string overRefractionPassAnswers(const OverRefractionRow& row) {
  return lensAnswers(row.oldGlasses) + lensAnswers(row.overRefraction);
}

// ---- change of astigmatism ----

// One reading as typed; an empty axis means the dialogue does not ask for it.
struct ReadingAnswers {
  std::string magnitude;
  std::string axis;
};

struct ChangeRow {
  ReadingAnswers t0;
  ReadingAnswers t1;
  Remark remark = Remark::None;
  std::string magnitudeField; // empty: "astigmatism not changed"
  std::string axisField;
};

inline std::string changeHeading() {
  return line("      **** change of astigmatism ****") + blanks(2);
}

inline std::string modeQuestion() {
  return blanks(1) + line("      n=1 (1) or n>1 (2)");
}

inline std::string readingScreen(std::string_view title, const ReadingAnswers& reading) {
  std::string s = blanks(1) + line(title) + blanks(1) + line("      magnitude (D)");
  if (!reading.axis.empty()) {
    s += line("      axis (deg)");
  }
  return s;
}

inline std::string readingAnswers(const ReadingAnswers& reading) {
  std::string s = answer(reading.magnitude);
  if (!reading.axis.empty()) {
    s += answer(reading.axis);
  }
  return s;
}

inline std::string remarkScreen(Remark remark) {
  switch (remark) {
  case Remark::Nice:
    return blanks(1) + line("nice!");
  case Remark::Oops:
    return blanks(1) + line("oops... patients prefer astigmatism < 5 D!");
  case Remark::None:
    break;
  }
  return {};
}

inline std::string changeLine(std::string_view magnitude, std::string_view axis) {
  return raw(" change of astigmatism " + rightJustified(magnitude, 6) + " D at " +
             rightJustified(axis, 3) + " deg");
}

inline std::string changeResult(const ChangeRow& row) {
  return row.magnitudeField.empty() ? line("astigmatism not changed")
                                    : changeLine(row.magnitudeField, row.axisField);
}

// A console pass from its first blank line to the result line.
inline std::string changePass(const ChangeRow& row) {
  return readingScreen("astigmatism at t0:", row.t0) + readingScreen("astigmatism at t1:", row.t1) +
         remarkScreen(row.remark) + blanks(1) + changeResult(row);
}

inline std::string changePassAnswers(const ChangeRow& row) {
  return readingAnswers(row.t0) + readingAnswers(row.t1);
}

// ---- sessions ----

// Menu entry 1, the rows as successive passes, then exit from the follow-up prompt.
inline std::string overRefractionSessionInput(const std::vector<OverRefractionRow>& rows) {
  std::string in = answer("1");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    in += overRefractionPassAnswers(rows[i]) + answer(i + 1 < rows.size() ? "1" : "3");
  }
  return in;
}

inline std::string overRefractionSessionOutput(const std::vector<OverRefractionRow>& rows) {
  std::string out = menuScreen() + afterMenuAnswer() + overRefractionHeading();
  for (const OverRefractionRow& row : rows) {
    out += overRefractionPass(row) + followUpPrompt();
  }
  return out + exitScreen();
}

// Menu entry 2, mode n=1, the rows as successive passes, then exit from the follow-up prompt.
inline std::string changeSessionInput(const std::vector<ChangeRow>& rows) {
  std::string in = answer("2") + answer("1");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    in += changePassAnswers(rows[i]) + answer(i + 1 < rows.size() ? "1" : "3");
  }
  return in;
}

inline std::string changeSessionOutput(const std::vector<ChangeRow>& rows) {
  std::string out = menuScreen() + afterMenuAnswer() + changeHeading() + modeQuestion();
  for (const ChangeRow& row : rows) {
    out += changePass(row) + followUpPrompt();
  }
  return out + exitScreen();
}

// The result lines of over-refraction passes: the sphere line and the line after it.
inline std::vector<std::string> overRefractionResultLines(const std::string& out) {
  return linesStartingWith(out, {" new sphere", " new cylinder", " there is no astigmatism"});
}

// The remark and result lines of change passes.
inline std::vector<std::string> changeResultLines(const std::string& out) {
  return linesStartingWith(
      out, {" change of astigmatism ", " astigmatism not changed", " nice!", " oops..."});
}

inline std::vector<std::string> changeResultLinesOf(const ChangeRow& row) {
  std::vector<std::string> lines;
  if (row.remark == Remark::Nice) {
    lines.push_back(line("nice!"));
  } else if (row.remark == Remark::Oops) {
    lines.push_back(line("oops... patients prefer astigmatism < 5 D!"));
  }
  lines.push_back(changeResult(row));
  return lines;
}

} // namespace torivect::testing
