#pragma once
// Names and texts as the report shows them. A file name is any bytes but the NUL: it may hold
// line ends, other control characters and bytes that are no UTF-8. Shown raw, such a name
// would split a summary line or a message, or make an SVG or HTML file ill-formed, so every
// name is shown in one escaped form, the same in the summary, the messages and the page.

#include <string>
#include <string_view>

namespace torivect::report {

// The name as the summary and the messages show it: valid UTF-8 stays as it is, except a
// backslash, shown as \\, the line end, tab and carriage return, shown as \n, \t and \r, and
// every other control character (C0, DEL, C1), noncharacter U+FFFE or U+FFFF and byte that
// is no part of valid UTF-8, shown byte by byte as \xHH (two lowercase hex digits). The
// result is printable UTF-8 with no line end, and different names stay different.
std::string shownName(std::string_view name);

// The text as XML character data or an attribute value: &, <, > and " escaped, and every
// control character (C0 including tab and line ends, DEL, C1), noncharacter U+FFFE or U+FFFF
// and byte that is no part of valid UTF-8 replaced by U+FFFD, so the document stays
// well-formed. A name goes through shownName first, so that it reads as in the summary.
std::string xmlText(std::string_view text);

} // namespace torivect::report
