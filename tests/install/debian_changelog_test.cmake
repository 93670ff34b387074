# The Debian changelog made from a Markdown change list (cmake/debian_changelog.cmake): each
# row is a list and what must come of it, a changelog holding the expected text or a stop
# naming the file and line. Each row runs in a cmake process of its own (a stop ends it);
# every failing row is reported.
#   cmake -DMODULES=DIR -DSCRATCH=DIR -P debian_changelog_test.cmake
if(DEFINED ROW_INPUT)
  list(APPEND CMAKE_MODULE_PATH ${MODULES})
  include(debian_changelog)
  torivect_debian_changelog(${ROW_INPUT} ${ROW_OUTPUT} ${ROW_VERSION} "M <m@example.org>")
  return()
endif()

set(rows "")
set(failures "")
# row(NAME VERSION MARKDOWN EXPECTED): EXPECTED is text the changelog or the stop must hold.
function(row name version markdown expected)
  set(input ${SCRATCH}/${name}.md)
  set(output ${SCRATCH}/${name}.changelog)
  file(REMOVE ${output})
  file(WRITE ${input} "${markdown}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULES=${MODULES} -DROW_INPUT=${input}
                          -DROW_OUTPUT=${output} -DROW_VERSION=${version} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status ERROR_VARIABLE stop OUTPUT_QUIET)
  if(status EQUAL 0)
    file(READ ${output} got)
  else()
    # The stop's message, its lines joined as one.
    string(REGEX REPLACE "\n +" " " got "${stop}")
  endif()
  string(FIND "${got}" "${expected}" at)
  if(at EQUAL -1)
    set(failures "${failures}\n${name}: wanted\n${expected}\ngot\n${got}" PARENT_SCOPE)
  endif()
endfunction()

row(two_releases 3.1.0 "# Changes\n\nIntro text.\n\n## 3.1.0 (2026-12-26)\n\n- One; [two\n  three\n- Four\n\n## 3.0.0 (2024-02-29)\n\n- Five\n"
    "torivect (3.1.0) unstable; urgency=medium\n\n  * One; [two\n    three\n  * Four\n\n -- M <m@example.org>  Sat, 26 Dec 2026 00:00:00 +0000\n\ntorivect (3.0.0) unstable; urgency=medium\n\n  * Five\n\n -- M <m@example.org>  Thu, 29 Feb 2024 00:00:00 +0000\n")
row(weekday_2000 1.0.0 "## 1.0.0 (2000-01-01)\n- x\n" "Sat, 01 Jan 2000 00:00:00 +0000")
row(weekday_1900 1.0.0 "## 1.0.0 (1900-03-01)\n- x\n" "Thu, 01 Mar 1900 00:00:00 +0000")
row(weekday_2100 1.0.0 "## 1.0.0 (2100-12-31)\n- x\n" "Fri, 31 Dec 2100 00:00:00 +0000")
row(other_version 3.2.0 "## 3.1.0 (2026-12-26)\n- x\n" "the newest release is 3.1.0, the project is 3.2.0")
row(stray_text 3.1.0 "## 3.1.0 (2026-12-26)\n- x\nplain text\n" "stray_text.md:3: not a change")
row(continuation_first 3.1.0 "## 3.1.0 (2026-12-26)\n  x\n" "continuation_first.md:2: not a change")
row(no_change 3.1.0 "## 3.1.0 (2026-12-26)\n\n## 3.0.0 (2026-12-25)\n- x\n"
    "no_change.md:3: release 3.1.0 lists no change")
row(last_without_change 3.1.0 "## 3.1.0 (2026-12-26)\n- x\n## 3.0.0 (2026-12-25)\n"
    "last_without_change.md:3: release 3.0.0 lists no change")
row(no_release 3.1.0 "# Changes\n\nNothing yet.\n" "no_release.md: no release")
row(heading_without_date 3.1.0 "# Changes\n## Unreleased\n" "heading_without_date.md:2: a release heading is")
row(month_13 3.1.0 "## 3.1.0 (2026-13-01)\n- x\n" "month_13.md:1: 2026-13-01 is not a date")
row(crlf_line_ends 3.1.0 "## 3.1.0 (2026-12-26)\r\n- x\r\n"
    "torivect (3.1.0) unstable; urgency=medium\n\n  * x\n\n -- ")
string(REPEAT "a" 77 long)
row(line_of_81 3.1.0 "## 3.1.0 (2026-12-26)\n- x\n  ${long}\n" "line_of_81.md:3: longer than 80 columns")
string(REPEAT "a" 76 fits)
row(line_of_80 3.1.0 "## 3.1.0 (2026-12-26)\n- x\n  ${fits}\n" "    ${fits}\n")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "rows failed:${failures}")
endif()
