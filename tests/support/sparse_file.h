#pragma once
// Very long answer lines without the disk space: a sparse file whose holes read as NUL bytes,
// which are ordinary characters of a line.

#include <cstdint>
#include <string>

namespace torivect::testing {

// Creates path holding `head`, then NUL bytes up to offset `tailOffset`, then `tail`.
void writeSparseFile(const std::string& path, const std::string& head, std::int64_t tailOffset,
                     const std::string& tail);

} // namespace torivect::testing
