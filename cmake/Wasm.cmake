# The WebAssembly build (make wasm, with emcmake): the engine with the full option set as
# vesk.js and vesk.wasm at the top of the build folder, for a worker of a page or of Node.
# The script's host side (input, output, the end, loading the module) comes from js/src.
set(VESK_WASM_JS ${CMAKE_SOURCE_DIR}/js/src/ring.js ${CMAKE_SOURCE_DIR}/js/src/host.js)
set(VESK_WASM_IMPORTS ${CMAKE_SOURCE_DIR}/js/src/imports.js)

vesk_core(vesk_corewasm "" "")

# One engine script in the folder, its memory allowed to grow to the cap. The two input
# calls may suspend the engine (Asyncify); the search's setjmp return then has to be
# emscripten's own, in JavaScript, and the saved frames of a search 128 plies deep (a few
# hundred bytes each) must fit the unwinding stack with room to spare.
function(vesk_wasm_engine target folder memory_cap)
  add_executable(${target} uci/main.cpp)
  target_compile_options(${target} PRIVATE ${VESK_CORE_FLAGS})
  target_link_libraries(${target} PRIVATE vesk_corewasm)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME vesk RUNTIME_OUTPUT_DIRECTORY ${folder}
                        LINK_DEPENDS "${VESK_WASM_JS};${VESK_WASM_IMPORTS}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node,worker
    -sFILESYSTEM=0
    -sINITIAL_MEMORY=48MB
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=${memory_cap}
    -sSUPPORT_LONGJMP=emscripten
    -sASYNCIFY=1
    -sASYNCIFY_IMPORTS=veskHostInputPending,veskHostReadInput
    -sASYNCIFY_STACK_SIZE=524288
    --js-library ${VESK_WASM_IMPORTS}
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/js/src/ring.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/js/src/host.js")
endfunction()

# A hash table of 1024 MB, allocated while the old one still exists, needs up to twice that:
# the cap leaves room for every Hash value.
vesk_wasm_engine(vesk ${CMAKE_BINARY_DIR} 4GB)
# The same engine with room for a small table only, so that the tests can see a refused
# memory reported (make test-wasm builds it).
vesk_wasm_engine(vesk-capped ${CMAKE_BINARY_DIR}/capped 160MB)
set_target_properties(vesk-capped PROPERTIES EXCLUDE_FROM_ALL ON)
