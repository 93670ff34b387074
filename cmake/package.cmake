# The Debian package: `cpack -G DEB` in a build folder makes torivect_<version>_<arch>.deb of
# what the install rules put in place, with the manual pages gzipped as Debian wants them.
# With SOURCE_DATE_EPOCH set, two runs give the same bytes (cmake/deb_prepare.cmake).
#
# The maintainer, named in the package's control file and in its changelog. example.org is
# reserved for documentation and never delivers mail: it stands until the project has a
# domain of its own.
set(TORIVECT_MAINTAINER "The TORIVECT developers <torivect@example.org>")

# The documentation a Debian package must carry, installed by `cmake --install` too: the
# copyright file (machine-readable, DEP-5) and the changelog in Debian's format, made from
# CHANGELOG.md (gzipped in the package by cmake/deb_prepare.cmake).
include(debian_changelog)
torivect_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/changelog
                          ${PROJECT_VERSION} ${TORIVECT_MAINTAINER})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
install(FILES ${PROJECT_BINARY_DIR}/changelog ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME torivect)
set(CPACK_PACKAGE_VENDOR "The TORIVECT developers")
set(CPACK_PACKAGE_CONTACT ${TORIVECT_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "astigmatism calculations by the double-angle vector method")
set(TORIVECT_PACKAGE_DESCRIPTION
    "TORIVECT is a console program for clinicians who work with astigmatism. It adds\n"
    "the old glasses and the over-refraction into a new sphere, cylinder and axis,\n"
    "and computes the change of astigmatism between two readings, typed at the\n"
    "console or in batches of up to 2000 rows from a data file. Screens and digits\n"
    "are exact: single-precision values evaluated in extended precision.")
if(TARGET torivect-report)
  list(APPEND TORIVECT_PACKAGE_DESCRIPTION
       "\n.\nThe companion torivect-report gives cohort statistics and double-angle plots\n"
       "of batch data.")
endif()
if(TORIVECT_WEB_PAGE_FILE)
  list(APPEND TORIVECT_PACKAGE_DESCRIPTION
       "\n.\nThe page /usr/share/torivect/torivect.html runs both calculations, the batch\n"
       "run and the report in a web browser, offline, with the console's digits.")
endif()
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${TORIVECT_PACKAGE_DESCRIPTION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_prepare.cmake)
# For cmake/deb_prepare.cmake, which runs inside cpack and sees only CPACK_ variables.
set(CPACK_TORIVECT_OBJCOPY ${CMAKE_OBJCOPY})

include(CPack)
