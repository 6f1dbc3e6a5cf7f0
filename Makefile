# Thin wrapper around CMake: the common paths are one word each.
SANBUILD ?= build-sanitize
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# A compiler named on the command line or in the environment (make CXX=clang++) builds in a
# folder of its own: CMake fixes the compiler when it first configures a folder.
ifneq ($(filter command line environment,$(origin CXX)),)
BUILD    ?= build-$(notdir $(lastword $(CXX)))
WITH_CXX := CXX='$(CXX)'
endif
BUILD    ?= build
WITH_CXX ?=

# make EXE=<path>: build only the 64-bit engine and copy it to <path>, the convention of
# distributed testing workers.
EXE ?=

.PHONY: all run test deps deps-build configure sanitize fuzz bench clean help

all: configure
ifeq ($(EXE),)
	cmake --build $(BUILD) -j $(JOBS)
else
	cmake --build $(BUILD) -j $(JOBS) --target vesk
	cp $(BUILD)/bin/vesk '$(EXE)'
endif

configure: deps-build
	$(WITH_CXX) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vesk
	./$(BUILD)/bin/vesk

# What building needs, then what the tests add.
deps:
	./scripts/install-deps build test

deps-build:
	@./scripts/install-deps build

# Everything CI runs: install what is missing, build all builds with warnings as errors,
# run the whole suite, then the suite again under AddressSanitizer and UBSan.
test: deps
	$(WITH_CXX) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize

sanitize: deps-build
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_SANITIZE=ON -DVESK_WERROR=ON >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# The command-loop fuzzer (clang and libFuzzer, under ASan and UBSan), run for FUZZ_SECONDS
# on a copy of the seed corpus that keeps growing between runs; findings land in
# $(FUZZBUILD)/findings/.
fuzz:
	@./scripts/install-deps build fuzz
	CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_FUZZ=ON -DVESK_WERROR=ON >/dev/null
	cmake --build $(FUZZBUILD) -j $(JOBS)
	mkdir -p $(FUZZBUILD)/corpus $(FUZZBUILD)/findings
	cp -n tests/fuzz/corpus/* $(FUZZBUILD)/corpus/
	./$(FUZZBUILD)/bin/vesk-fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
	    -dict=tests/fuzz/uci.dict -artifact_prefix=$(FUZZBUILD)/findings/ $(FUZZBUILD)/corpus

bench: all
	./scripts/bench ./$(BUILD)/bin/vesk $(DEPTH)

# Every build folder: the default one, the sanitized, fuzz, debug, profile and package
# builds, and one per compiler named with CXX=.
clean:
	rm -rf build build-* $(BUILD) $(SANBUILD) $(FUZZBUILD)

help:
	@echo "make          build every engine build, the tool and the tests (release)"
	@echo "make run      build and start the 64-bit engine"
	@echo "make test     install what is missing, build all builds, run all tests (also sanitized)"
	@echo "make sanitize build and test the 64-bit build under ASan and UBSan"
	@echo "make fuzz     fuzz the command loop for FUZZ_SECONDS (default 600) under ASan and UBSan"
	@echo "make bench    print the bench signature (DEPTH=N searches another depth)"
	@echo "make clean    remove the build folders"
