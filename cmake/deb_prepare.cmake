# Runs in cpack after the files are staged and before the package is made:
#  - stops unless dpkg-shlibdeps and file are there: without them CPack would make a package
#    without a Depends line, which installs and then fails to start;
#  - removes the .comment section (the compiler's name and version, which the programs never
#    read) from the programs and the report's figure module, as Debian's own packaging does;
#  - gzips the manual pages and the changelog (without name or time stamp, so the bytes do
#    not depend on the run);
#  - with SOURCE_DATE_EPOCH set, gives every staged file and folder that time, as the archive
#    keeps each file's time.
foreach(tool dpkg-shlibdeps file)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "The Debian package needs ${tool} to find its dependencies "
                        "(Debian: dpkg-dev and file; `scripts/setup.sh ci` installs them)")
  endif()
endforeach()

file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/lib/torivect/modules/*.so")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_TORIVECT_OBJCOPY}" --remove-section=.comment "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()

file(GLOB_RECURSE compressed "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/torivect/changelog")
foreach(staged IN LISTS compressed)
  execute_process(COMMAND gzip -9 -n -f "${staged}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${staged}")
  endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d
                          "@$ENV{SOURCE_DATE_EPOCH}" {} + RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the time stamps of the staged files")
  endif()
endif()
