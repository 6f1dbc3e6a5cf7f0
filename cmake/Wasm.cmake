# The WebAssembly build (make wasm, with emcmake): the engine with the full option set as
# vesk.js and vesk.wasm at the top of the build folder, for a worker of a page or of Node.
# The script's host side (input, output, the end, loading the module) comes from js/src.
set(VESK_WASM_JS ${CMAKE_SOURCE_DIR}/js/src/ring.js ${CMAKE_SOURCE_DIR}/js/src/host.js)
set(VESK_WASM_IMPORTS ${CMAKE_SOURCE_DIR}/js/src/imports.js)

vesk_core(vesk_corewasm "" "")
vesk_engine(vesk vesk_corewasm)
set_target_properties(vesk PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      LINK_DEPENDS "${VESK_WASM_JS};${VESK_WASM_IMPORTS}")
# A hash table of 1024 MB, allocated while the old one still exists, needs up to twice that;
# the cap leaves room for every Hash value, and a host that refuses the memory is reported
# by host.js. The two input calls may suspend the engine (Asyncify); the search's
# setjmp return then has to be emscripten's own, in JavaScript.
target_link_options(vesk PRIVATE
  -sENVIRONMENT=node,worker
  -sFILESYSTEM=0
  -sINITIAL_MEMORY=48MB
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sSUPPORT_LONGJMP=emscripten
  -sASYNCIFY=1
  -sASYNCIFY_IMPORTS=veskHostInputPending,veskHostReadInput
  -sASYNCIFY_STACK_SIZE=65536
  --js-library ${VESK_WASM_IMPORTS}
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/js/src/ring.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/js/src/host.js")
