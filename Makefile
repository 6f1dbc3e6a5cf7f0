# Thin wrapper around CMake: the common paths are one word each.
BUILD    ?= build
SANBUILD ?= build-sanitize
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all run test deps configure sanitize fuzz bench clean help

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vesk
	./$(BUILD)/bin/vesk

deps:
	./scripts/install-deps

# Everything CI runs: install what is missing, build all builds with warnings as errors,
# run the whole suite, then the suite again under AddressSanitizer and UBSan.
test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize

sanitize:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_SANITIZE=ON -DVESK_WERROR=ON >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# The command-loop fuzzer (clang and libFuzzer, under ASan and UBSan), run for FUZZ_SECONDS
# on a copy of the seed corpus that keeps growing between runs; findings land in
# $(FUZZBUILD)/findings/.
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_FUZZ=ON -DVESK_WERROR=ON >/dev/null
	cmake --build $(FUZZBUILD) -j $(JOBS)
	mkdir -p $(FUZZBUILD)/corpus $(FUZZBUILD)/findings
	cp -n tests/fuzz/corpus/* $(FUZZBUILD)/corpus/
	./$(FUZZBUILD)/bin/vesk-fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
	    -dict=tests/fuzz/uci.dict -artifact_prefix=$(FUZZBUILD)/findings/ $(FUZZBUILD)/corpus

bench: all
	./scripts/bench ./$(BUILD)/bin/vesk $(DEPTH)

clean:
	rm -rf $(BUILD) $(SANBUILD)

help:
	@echo "make          build every engine build, the tool and the tests (release)"
	@echo "make run      build and start the 64-bit engine"
	@echo "make test     install what is missing, build all builds, run all tests (also sanitized)"
	@echo "make sanitize build and test the 64-bit build under ASan and UBSan"
	@echo "make fuzz     fuzz the command loop for FUZZ_SECONDS (default 600) under ASan and UBSan"
	@echo "make bench    print the bench signature (DEPTH=N searches another depth)"
	@echo "make clean    remove the build folders"
