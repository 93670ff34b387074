# Makes the one self-contained torivect.html: the template's markers replaced by the style
# sheet, the module's script, its wasm and the page's script. The single-file module holds its
# wasm as base64; the page holds it gzipped (a third of the size) and hands the module the
# bytes it unpacks with the browser's own DecompressionStream, so the module's own copy is
# left out.
#   cmake -DTEMPLATE=page.html -DSTYLE=page.css -DSCRIPT=page.js -DMODULE=torivect_page.js
#         -DBASE64=base64 -DGZIP=gzip -DOUTPUT=torivect.html -P inline_page.cmake
cmake_minimum_required(VERSION 3.25)
foreach(name TEMPLATE STYLE SCRIPT MODULE BASE64 GZIP OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "inline_page.cmake needs -D${name}=...")
  endif()
endforeach()
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${SCRIPT} script)
file(READ ${MODULE} module)

set(prefix "data:application/octet-stream;base64,")
# The last one: the module also names the prefix itself, before its wasm.
string(FIND "${module}" "${prefix}" start REVERSE)
if(start EQUAL -1)
  message(FATAL_ERROR "inline_page.cmake: ${MODULE} holds no wasm as base64 (-sSINGLE_FILE=1)")
endif()
string(LENGTH "${prefix}" prefix_length)
math(EXPR payload_start "${start} + ${prefix_length}")
string(SUBSTRING "${module}" 0 ${payload_start} before)
string(SUBSTRING "${module}" ${payload_start} -1 rest)
string(FIND "${rest}" "\"" payload_length)
string(SUBSTRING "${rest}" 0 ${payload_length} payload)
string(SUBSTRING "${rest}" ${payload_length} -1 after)
set(module "${before}${after}")
get_filename_component(scratch ${OUTPUT} DIRECTORY)
file(WRITE ${scratch}/torivect_page.wasm.base64 "${payload}")
execute_process(
  COMMAND ${BASE64} -d ${scratch}/torivect_page.wasm.base64
  COMMAND ${GZIP} -9n
  COMMAND ${BASE64} -w0
  OUTPUT_VARIABLE wasm RESULTS_VARIABLE results)
file(REMOVE ${scratch}/torivect_page.wasm.base64)
foreach(result ${results})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "inline_page.cmake: packing the wasm failed: ${results}")
  endif()
endforeach()
# A script element ends at the first "</script": neither script may hold one.
foreach(part script module)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "inline_page.cmake: the ${part} holds </script and cannot be inlined")
  endif()
endforeach()
foreach(marker "/*TORIVECT:STYLE*/" "/*TORIVECT:MODULE*/" "/*TORIVECT:WASM*/" "/*TORIVECT:SCRIPT*/")
  string(FIND "${page}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "inline_page.cmake: ${TEMPLATE} has no ${marker}")
  endif()
endforeach()
string(REPLACE "/*TORIVECT:STYLE*/" "${style}" page "${page}")
string(REPLACE "/*TORIVECT:MODULE*/" "${module}" page "${page}")
string(REPLACE "/*TORIVECT:WASM*/" "${wasm}" page "${page}")
string(REPLACE "/*TORIVECT:SCRIPT*/" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
