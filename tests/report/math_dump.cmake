# torivect_report_math_dump: the report's elementary functions on a fixed list of arguments.
# Every build (x86-64, aarch64, MinGW-w64, WebAssembly) must write the x86-64 Linux build's
# bytes, whose SHA-256 is kept in elementary_dump.sha256 (made with
# `torivect_report_math_dump FILE`). Included by the suite and by the WebAssembly checks.
add_executable(torivect_report_math_dump ${PROJECT_SOURCE_DIR}/tests/report/elementary_dump.cpp)
target_link_libraries(torivect_report_math_dump PRIVATE torivect_report)
set_target_properties(torivect_report_math_dump PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                           ${CMAKE_BINARY_DIR})
torivect_node_program(torivect_report_math_dump)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                       ${PROJECT_SOURCE_DIR}/tests/report/elementary_dump.sha256)
file(READ ${PROJECT_SOURCE_DIR}/tests/report/elementary_dump.sha256 math_dump_sha256)
string(REGEX MATCH "^[0-9a-f]+" math_dump_sha256 "${math_dump_sha256}")
add_test(NAME ReportMathDump.SameAsTheX86Build
         COMMAND ${CMAKE_COMMAND} -DDUMP=$<TARGET_FILE:torivect_report_math_dump>
                 "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/report_math_dump.txt
                 -DEXPECTED=${math_dump_sha256}
                 -P ${PROJECT_SOURCE_DIR}/tests/arith/check_dump.cmake)
set_tests_properties(ReportMathDump.SameAsTheX86Build PROPERTIES LABELS report TIMEOUT 600)
