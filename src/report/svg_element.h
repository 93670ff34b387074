#pragma once
// The plots' SVG elements, built attribute by attribute, so that no element spells its quotes
// and numbers by hand: SvgElement("circle").number("cx", 12.5, 1).text("fill", "#fff").empty()
// gives <circle cx="12.5" fill="#fff"/> and a line end. Numbers are written by fixed(); texts
// as given (the caller escapes what is not the program's own).

#include <string>
#include <string_view>

namespace torivect::report {

struct SvgElement {
  std::string name;
  std::string start; // "<name" and the attributes so far

  explicit SvgElement(std::string_view elementName);
  // name="value"
  SvgElement& text(std::string_view attribute, std::string_view value);
  // name="value" with a fixed count of decimals
  SvgElement& number(std::string_view attribute, double value, int decimals);
  // Attributes written already, after a blank.
  SvgElement& attributes(std::string_view written);

  // Back to "<name", the attributes gone and the room kept: one element built again and again
  // (a plot's points) makes no string of its own each time.
  SvgElement& clear();

  std::string empty() const;                         // <name .../> and LF
  void appendEmpty(std::string& out) const;          // the same appended to `out`
  std::string open() const;                          // <name ...> and LF
  std::string around(std::string_view inside) const; // <name ...>inside</name> and LF
};

} // namespace torivect::report
