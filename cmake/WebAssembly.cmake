# The WebAssembly build with emscripten (the web preset). Every program is one JavaScript file
# with the wasm inside it (-sSINGLE_FILE=1): node 20's fetch cannot load a separate .wasm from
# disk, and neither can a page opened from file://.
#   torivect_node_program(<target>)  the settings of a program that runs under node as on a
#                                    console: the real file system (-sNODERAWFS=1), the exit
#                                    status handed to node, a heap that grows. The page itself
#                                    runs in a browser and uses none of them.
if(NOT EMSCRIPTEN)
  function(torivect_node_program target)
  endfunction()
  return()
endif()

add_link_options(-sSINGLE_FILE=1)

function(torivect_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
endfunction()
