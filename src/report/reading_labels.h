#pragma once
// How the outputs name the three readings and head the page. By default the plots say
// "Astigmatism at t0", the tables "t0"; with --names each reading has the one name the user
// gave it, in every title, legend, caption, table and note. File names and the ids inside the
// SVG documents keep the readings' short names ("t0", "t1", "change") whatever the labels.
//
// The texts are held as the summary shows them (user names through shownName); the SVG and
// HTML writers escape them with xmlText, like every other text that is not the program's own.

#include <array>
#include <string>
#include <string_view>

#include "report/cohort.h"

namespace torivect::report {

struct ReadingLabel {
  std::string column;   // the tables' columns and the notes: "t0"
  std::string longName; // the plots' titles and descriptions: "the astigmatism at t0"
  std::string heading;  // drawn atop a plot, before " (plus cylinder)": "Astigmatism at t0"
  std::string caption;  // the page's captions and the histograms' legends: "t0"
};

struct ReportLabels {
  std::array<ReadingLabel, 3> readings; // by Reading
  std::string title;                    // heads the page
};

inline constexpr const char* kDefaultTitle = "Astigmatism cohort report";

// The labels of kReadingNames and the default title.
ReportLabels defaultLabels();

// The labels with one name per reading (t0, t1, change), shown as the summary shows a name.
ReportLabels namedLabels(const std::array<std::string, 3>& names);

// A --names value split at its commas into the three names, or false when it is not three
// names (each with a character that is no blank).
bool splitReadingNames(std::string_view text, std::array<std::string, 3>& names);

inline const ReadingLabel& labelOf(const ReportLabels& labels, Reading reading) {
  return labels.readings[static_cast<std::size_t>(reading)];
}

} // namespace torivect::report
