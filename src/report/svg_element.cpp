/*
 * Collects an opening tag in one string, in the order of the calls, and finishes it as an empty,
 * open or enclosing element. The setters return the element so that calls can be chained. The
 * finishing methods leave the string unchanged, so an element can be finished repeatedly.
 */
#include "report/svg_element.h"

#include "report/number_text.h"

namespace torivect::report {

SvgElement::SvgElement(std::string_view elementName) : name(elementName), start("<") {
  start += elementName;
}

SvgElement& SvgElement::text(std::string_view attribute, std::string_view value) {
  start += ' ';
  start += attribute;
  start += "=\"";
  start += value;
  start += '"';
  return *this;
}

SvgElement& SvgElement::number(std::string_view attribute, double value, int decimals) {
  start += ' ';
  start += attribute;
  start += "=\"";
  appendFixed(start, value, decimals);
  start += '"';
  return *this;
}

SvgElement& SvgElement::clear() {
  // Keeps just the "<" from the constructor; shrinking a string leaves its capacity.
  start.resize(1);
  start += name;
  return *this;
}

SvgElement& SvgElement::attributes(std::string_view written) {
  start += ' ';
  start += written;
  return *this;
}

std::string SvgElement::empty() const {
  return start + "/>\n";
}

void SvgElement::appendEmpty(std::string& out) const {
  out += start;
  out += "/>\n";
}

std::string SvgElement::open() const {
  return start + ">\n";
}

std::string SvgElement::around(std::string_view inside) const {
  std::string element = start;
  element += '>';
  element += inside;
  element += "</";
  element += name;
  element += ">\n";
  return element;
}

} // namespace torivect::report
