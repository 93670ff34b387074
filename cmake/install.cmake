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
