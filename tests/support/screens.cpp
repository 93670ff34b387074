#include "support/screens.h"

namespace torivect::testing {

std::string line(std::string_view text) {
  std::string s = " ";
  s += text;
  s += "\r\n";
  return s;
}

std::string blanks(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += "  \r\n";
  }
  return s;
}

std::string raw(std::string_view text) {
  std::string s(text);
  s += "\r\n";
  return s;
}

std::string menuScreen() {
  return blanks(12) + line("TORIVECT options:") + blanks(2) +
         line("      over-refraction         (1)") + line("      change of astigmatism   (2)") +
         line("      some info and help      (3)") + line("      exit                    (4)") +
         blanks(6);
}

std::string afterMenuAnswer() {
  return blanks(25);
}

std::string helpScreen() {
  const std::string rule(51, '-');
  return blanks(1) + line(rule) + line("TORIVECT  3.1") + blanks(1) +
         line("      program for calculations on astigmatism      ") + line(rule) +
         line("Program TORIVECT was based on: Jaffe NS, Clayman HM") +
         line("(1975) The  pathophysiology of  corneal astigmatism") +
         line("after cataract extraction. Trans Am Acad Ophthalmol") +
         line("Otolaryngol 79: OP 615-630") + blanks(1) +
         line("OVER-REFRACTION can be used for the addition of two") +
         line("spherocylindrical lenses (output rounded to 0.25 D)") + blanks(1) +
         line("CHANGE OF ASTIGMATISM  can be used to calculate the") +
         line("difference between two measurements of astigmatism;") +
         line("input is either from console (n=1) or from datafile") + line(rule) + blanks(1) +
         line("                        press ENTER to continue ...");
}

std::string exitScreen() {
  return blanks(18) + line("TORIVECT collapsed to DOS") + blanks(6);
}

std::string followUpPrompt() {
  return blanks(1) + line("      again (1), menu (2), or exit (3)");
}

std::string inputNotCorrect() {
  return blanks(1) + line("input not correct");
}

std::string errorLine(std::string_view problem) {
  return "TORIVECT run-time error: " + std::string(problem);
}

} // namespace torivect::testing
