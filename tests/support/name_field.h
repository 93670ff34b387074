#pragma once
// A file name as the batch run hands it to the data files: the name in a blank-padded field of
// kNameWidth characters, cut after the field's width.

#include <cstddef>
#include <string_view>

#include "textio/line_input.h"

namespace torivect::testing {

inline NameField nameField(std::string_view name) {
  NameField f;
  f.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < kNameWidth; ++i) {
    f[i] = name[i];
  }
  return f;
}

} // namespace torivect::testing
