/*
 * Fills the label set from the built-in reading names or from three user names, which
 * splitReadingNames cuts out of one comma-separated value.
 */
#include "report/reading_labels.h"

#include "report/shown_text.h"

namespace torivect::report {

ReportLabels defaultLabels() {
  ReportLabels labels;
  for (Reading reading : kReadings) {
    const ReadingNames& names = readingNames(reading);
    labels.readings[static_cast<std::size_t>(reading)] = {names.name, names.longName, names.heading,
                                                          names.caption};
  }
  labels.title = kDefaultTitle;
  return labels;
}

ReportLabels namedLabels(const std::array<std::string, 3>& names) {
  ReportLabels labels = defaultLabels();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string shown = shownName(names[i]);
    labels.readings[i] = {shown, shown, shown, shown};
  }
  return labels;
}

bool splitReadingNames(std::string_view text, std::array<std::string, 3>& names) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = i + 1 == names.size();
    // The first two names must be followed by a comma and the last must not: "a,b" fails at i = 1,
    // "a,b,c,d" at i = 2.
    if (last != (comma == std::string_view::npos)) {
      return false;
    }
    const std::string_view name = text.substr(start, last ? text.npos : comma - start);
    if (name.find_first_not_of(" \t") == std::string_view::npos) {
      return false;
    }
    names[i] = std::string(name);
    // After the last name comma is npos and this wraps to 0, but the loop ends before start is
    // read again.
    start = comma + 1;
  }
  return true;
}

} // namespace torivect::report
