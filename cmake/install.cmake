# What `cmake --install` puts in place: the program, its manual page, and the README, the
# notes in docs/ (with the report example's table, text and plots) and the licence as its
# documentation. The companion torivect-report brings its own rules (src/report) and lands in
# the same directories; cmake/package.cmake adds the copyright file and the changelog.
include(GNUInstallDirs)

install(TARGETS torivect RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/torivect.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# docs/ keeps its name, so that the README's links work in the installed copy too.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The page, torivect.html, in share/torivect: the web build installs the page it builds
# (web/CMakeLists.txt); a native build holds it where a web build exists, named by
# TORIVECT_WEB_PAGE (e.g. -DTORIVECT_WEB_PAGE=build/web/torivect.html), and goes without it
# otherwise.
set(TORIVECT_WEB_PAGE "" CACHE FILEPATH "a built torivect.html to install in share/torivect")
if(TORIVECT_WEB_PAGE AND NOT EMSCRIPTEN)
  get_filename_component(TORIVECT_WEB_PAGE_FILE ${TORIVECT_WEB_PAGE} ABSOLUTE
                         BASE_DIR ${PROJECT_SOURCE_DIR})
  if(NOT EXISTS ${TORIVECT_WEB_PAGE_FILE})
    message(FATAL_ERROR "TORIVECT_WEB_PAGE: ${TORIVECT_WEB_PAGE_FILE} does not exist (build "
                        "it with `cmake --workflow --preset web`)")
  endif()
  install(FILES ${TORIVECT_WEB_PAGE_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/torivect
          RENAME torivect.html)
endif()
