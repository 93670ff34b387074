# Runs the dump program (through the build's emulator, if any) and compares the SHA-256 of
# its output with the x86-64 Linux build's.
#   -DDUMP=program -DEMULATOR="..." -DOUTPUT=file -DEXPECTED=sha256
execute_process(COMMAND ${EMULATOR} ${DUMP} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "torivect_dump ended with status ${status}")
endif()
file(SHA256 ${OUTPUT} actual)
if(NOT actual STREQUAL EXPECTED)
  message(FATAL_ERROR "the dump differs from the x86-64 build's: sha256 ${actual}, expected "
                      "${EXPECTED}; compare with its output byte for byte (cmp ${OUTPUT} ...)")
endif()
