# The WebAssembly builds (make wasm, with emcmake), both of vesk-plus's core and options, for a
# worker of a page or of Node, at the top of the build folder:
#   vesk-threads.js, vesk-threads.wasm and vesk-threads.worker.js: the search on several
#     threads (emscripten's pthreads over a shared memory; the worker script is where each
#     helper thread runs), its input by the shared ring alone. For hosts with shared memory:
#     Node, and a cross-origin isolated page.
#   vesk.js and vesk.wasm: one thread, its input by the ring or by messages, for every host.
# The script's host side (input, output, the end, loading the module) comes from js/src.
set(VESK_WASM_JS ${CMAKE_SOURCE_DIR}/js/src/ring.js ${CMAKE_SOURCE_DIR}/js/src/host.js)
set(VESK_WASM_IMPORTS ${CMAKE_SOURCE_DIR}/js/src/imports.js)

# The one-thread core has vesk-plus's options with one fixed searcher, as the single-threaded
# builds have (Threads is 1 at most there); the threaded one gives every thread its own.
vesk_core(vesk_corewasm "" "VESK_PLUS=1")
vesk_core(vesk_corewasmthreads "-pthread" "VESK_PLUS=1;VESK_THREADS=1")

# One engine script, its memory allowed to grow to the cap. The search's return point is
# emscripten's setjmp, in JavaScript, which also works where Asyncify unwinds the engine.
function(vesk_wasm_engine target core name folder memory_cap)
  add_executable(${target} uci/main.cpp)
  target_compile_options(${target} PRIVATE ${VESK_CORE_FLAGS})
  target_link_libraries(${target} PRIVATE ${core})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${folder}
                        LINK_DEPENDS "${VESK_WASM_JS};${VESK_WASM_IMPORTS}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node,worker
    -sFILESYSTEM=0
    -sINITIAL_MEMORY=48MB
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=${memory_cap}
    -sSUPPORT_LONGJMP=emscripten
    --js-library ${VESK_WASM_IMPORTS}
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/js/src/ring.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/js/src/host.js")
endfunction()

# The one-thread engine. The two input calls may suspend it (Asyncify), and the saved frames
# of a search 128 plies deep (a few hundred bytes each) must fit the unwinding stack with
# room to spare.
function(vesk_wasm_single target folder memory_cap)
  vesk_wasm_engine(${target} vesk_corewasm vesk ${folder} ${memory_cap})
  target_link_options(${target} PRIVATE
    -sASYNCIFY=1
    -sASYNCIFY_IMPORTS=veskHostInputPending,veskHostReadInput
    -sASYNCIFY_STACK_SIZE=524288)
endfunction()

# The threaded engine. A browser worker starts a thread's worker only while its own event loop
# runs, which the engine's never does once it reads its input, so the workers are made and
# loaded before the engine starts: one for every helper the host can have (veskHost says how
# many, 0 in Node's launcher, which starts no engine of its own). Then a helper starts at
# once, whenever Threads asks for it, and a thread that ends gives its worker back for the
# next. The pool is all there is: a thread beyond it fails instead of waiting for ever. A
# helper's stack holds only what the search keeps in memory by address: a few tens of bytes a
# ply (its position records are in its worker), and 2 KB for a move list where a move from
# the tables is tested, so 256 KB leaves room many times over.
function(vesk_wasm_threads target folder memory_cap)
  vesk_wasm_engine(${target} vesk_corewasmthreads vesk-threads ${folder} ${memory_cap})
  target_link_options(${target} PRIVATE
    -sPTHREAD_POOL_SIZE=veskHost.helperWorkers
    -sPTHREAD_POOL_SIZE_STRICT=2
    -sDEFAULT_PTHREAD_STACK_SIZE=256KB
    # Growth costs only the host side's views of the memory, which read input and output.
    -Wno-pthreads-mem-growth)
endfunction()

# A hash table of 1024 MB, allocated while the old one still exists, needs up to twice that:
# the cap leaves room for every Hash value.
vesk_wasm_single(vesk ${CMAKE_BINARY_DIR} 4GB)
vesk_wasm_threads(vesk-threads ${CMAKE_BINARY_DIR} 4GB)
# The same engines with room for a small table only, so that the tests can see a refused
# memory reported (make test-wasm builds them).
vesk_wasm_single(vesk-capped ${CMAKE_BINARY_DIR}/capped 160MB)
vesk_wasm_threads(vesk-threads-capped ${CMAKE_BINARY_DIR}/capped 160MB)
set_target_properties(vesk-capped vesk-threads-capped PROPERTIES EXCLUDE_FROM_ALL ON)
