#pragma once
// Answer sequences that many sessions start with.

#include <string>

namespace torivect::testing {

// Menu "2", mode "2" (data file), continue "1": the batch run's first name prompt is next.
inline const std::string kToTheBatch = "2\n2\n1\n";

} // namespace torivect::testing
