# Runs in cpack after the files are staged and before the package is made: gzips the manual
# pages (without name or time stamp, so the bytes do not depend on the run) and, with
# SOURCE_DATE_EPOCH set, gives every staged file and folder that time, as the archive keeps
# each file's time.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d
                          "@$ENV{SOURCE_DATE_EPOCH}" {} + RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the time stamps of the staged files")
  endif()
endif()
