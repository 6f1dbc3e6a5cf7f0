# Thin wrapper around CMake: the common paths are one word each.
SANBUILD ?= build-sanitize
TSANBUILD ?= build-tsan
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
DEBBUILD ?= build-deb
DEBUGBUILD ?= build-debug
PGOBUILD ?= build-pgo
PGO_DEPTH ?= 8
ENGINES  := vesk vesk-32 vesk-32-basic vesk-plus
PREFIX   ?= /usr/local
DESTDIR  ?=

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

.PHONY: all run test deps deps-build configure debug pgo sanitize tsan fuzz bench speedtest install uninstall deb test-dist format clean help
.PHONY: windows windows-zip arm64 test-windows test-arm64
.PHONY: wasm npm-package web serve test-wasm

all: configure
ifeq ($(EXE),)
	cmake --build $(BUILD) -j $(JOBS)
else
	cmake --build $(BUILD) -j $(JOBS) --target vesk
	cp $(BUILD)/bin/vesk '$(EXE)'
endif

configure: deps-build
	$(WITH_CXX) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@[ -e compile_commands.json ] || ln -sf $(BUILD)/compile_commands.json compile_commands.json

# Asserts on, -O1 -g: every build, the tool and the tests, in $(DEBUGBUILD).
debug: deps-build
	$(WITH_CXX) cmake -S . -B $(DEBUGBUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	cmake --build $(DEBUGBUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vesk
	./$(BUILD)/bin/vesk

# What building needs, then what the tests add.
deps:
	./scripts/install-deps build test windows arm64 wasm

deps-build:
	@./scripts/install-deps build

# Everything CI runs: install what is missing, build all builds with warnings as errors,
# run the whole suite, then the suite again under AddressSanitizer and UBSan, and the
# threaded search under ThreadSanitizer.
test: deps
	$(WITH_CXX) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-dist
	$(MAKE) test-windows test-arm64
	$(MAKE) test-wasm
	$(MAKE) sanitize
	$(MAKE) tsan

# make EXE=, make install and uninstall into a temporary root, and make deb, each checked
# by the bench signature of the engine that comes out.
test-dist:
	bash tests/dist/check.sh .

sanitize: deps-build
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_SANITIZE=ON -DVESK_WERROR=ON >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# vesk-plus under ThreadSanitizer, driven through searches on several threads with the
# commands that act between and during them; any report outside the deliberate races of
# the shared tables (tests/tsan/suppressions.txt) fails.
tsan: deps-build
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TSAN=ON -DVESK_WERROR=ON >/dev/null
	cmake --build $(TSANBUILD) -j $(JOBS) --target vesk-plus
	bash tests/tsan/threads.sh $(TSANBUILD)/bin/vesk-plus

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

# make speedtest BASE=<revision>: nodes per second of the three engines against BASE's, at
# identical trees (bench 10 alternately, PAIRS pairs, default 7; DEPTH=N another depth).
speedtest: all
	@[ -n '$(BASE)' ] || { echo "make speedtest: name the revision to compare with, BASE=<revision>"; exit 2; }
	./scripts/speedtest -b $(BUILD)/bin $(if $(PAIRS),-p $(PAIRS)) $(if $(DEPTH),-d $(DEPTH)) $(BASE)

# The engines built with a profile of their own bench at PGO_DEPTH: instrumented
# first, trained, then rebuilt in the same folder from the profile. The result must keep
# the bench signature.
pgo: deps-build
	$(WITH_CXX) cmake -S . -B $(PGOBUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_PGO=generate $(CMAKE_FLAGS) >/dev/null
	find $(PGOBUILD) -name '*.gcda' -delete
	cmake --build $(PGOBUILD) -j $(JOBS) --target $(ENGINES)
	for engine in $(ENGINES); do ./scripts/bench $(PGOBUILD)/bin/$$engine $(PGO_DEPTH) | tail -1; done
	cmake -S . -B $(PGOBUILD) -DVESK_PGO=use >/dev/null
	cmake --build $(PGOBUILD) -j $(JOBS) --target $(ENGINES)
	@for engine in $(ENGINES); do ./scripts/bench $(PGOBUILD)/bin/$$engine | tail -1 | tee /dev/stderr | \
	    grep -q '^nodes = 119287,' || { echo "$$engine: the profiled build lost the bench signature"; exit 1; }; done

# The engines, vesk(6) and the README, licence and changelog under $(DESTDIR)$(PREFIX).
# A destination this user may not write is refused before anything is copied, with what to
# do instead (root, or PREFIX=$HOME/.local). Each installed file and each folder that
# install creates are added, with their DESTDIR, to the record of that destination,
# $(BUILD)/installed-files-<destination>.txt, that `make uninstall` with the same DESTDIR
# and PREFIX works from (scripts/install-record keeps them, one for each destination).
install: all
	@./scripts/install-record check $(BUILD) '$(DESTDIR)' '$(PREFIX)'
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix '$(PREFIX)'
	@./scripts/install-record add $(BUILD) '$(DESTDIR)' '$(PREFIX)'

# Removes exactly the files that `make install` with this DESTDIR and PREFIX put there,
# then the folders it created once they are empty. A user who may not remove them all
# removes nothing: the command fails, says who installed them, and keeps the record for
# root's `make uninstall`.
uninstall:
	@./scripts/install-record remove $(BUILD) '$(DESTDIR)' '$(PREFIX)'

# A Debian package of the 64-bit engines (vesk and vesk-plus), laid out like Debian's own chess engines:
# $(DEBBUILD)/vesk_<version>_<arch>.deb.
deb:
	@./scripts/install-deps build deb
	$(WITH_CXX) cmake -S . -B $(DEBBUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_DEB=ON -DVESK_32BIT=OFF \
	    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(DEBBUILD) -j $(JOBS) --target vesk vesk-plus vesk-deb-files
	cd $(DEBBUILD) && cpack -G DEB >/dev/null
	@ls $(DEBBUILD)/*.deb

# ---------------------------------------------------------------------------------------
# Other systems, cross-compiled here: Windows with MinGW-w64, Linux on ARM with Debian's
# aarch64 compiler. Each compiler gets a CMake tree of its own (a toolchain file in
# cmake/toolchains/); the programs are statically linked.
WINBUILD   ?= build-windows
ARMBUILD   ?= build-arm64
VERSION    := 1.1
WINDOWS_ZIP = $(WINBUILD)/vesk-$(VERSION)-windows.zip

# build-windows/vesk.exe (64-bit), vesk-32.exe and vesk-32-basic.exe (32-bit) and
# vesk-plus.exe (64-bit, from the compiler with the POSIX thread model), stripped of their
# symbols as they ship (the build trees keep them for debugging); the 64-bit tree also holds
# the relay that the Wine tests put between a Linux pipe and an engine, and the driver that
# types into a Wine console.
windows:
	@./scripts/install-deps windows
	cmake -S . -B $(WINBUILD)/x86_64 -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake >/dev/null
	cmake -S . -B $(WINBUILD)/i686 -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake >/dev/null
	cmake -S . -B $(WINBUILD)/x86_64-posix -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32-posix.cmake >/dev/null
	cmake --build $(WINBUILD)/x86_64 -j $(JOBS)
	cmake --build $(WINBUILD)/i686 -j $(JOBS)
	cmake --build $(WINBUILD)/x86_64-posix -j $(JOBS)
	x86_64-w64-mingw32-strip -o $(WINBUILD)/vesk.exe $(WINBUILD)/x86_64/bin/vesk.exe
	x86_64-w64-mingw32-strip -o $(WINBUILD)/vesk-plus.exe $(WINBUILD)/x86_64-posix/bin/vesk-plus.exe
	for f in vesk-32 vesk-32-basic; do i686-w64-mingw32-strip -o $(WINBUILD)/$$f.exe $(WINBUILD)/i686/bin/$$f.exe; done

# The release archive: the folder vesk-$(VERSION) with the four programs, the Windows
# users' own README.txt (packaging/windows/README.txt), the licence and the changelog, the
# texts with Windows line ends.
windows-zip: windows
	rm -rf $(WINBUILD)/zip $(WINDOWS_ZIP)
	mkdir -p $(WINBUILD)/zip/vesk-$(VERSION)
	cp $(WINBUILD)/vesk.exe $(WINBUILD)/vesk-32.exe $(WINBUILD)/vesk-32-basic.exe $(WINBUILD)/vesk-plus.exe \
	    $(WINBUILD)/zip/vesk-$(VERSION)/
	for f in packaging/windows/README.txt LICENSE CHANGELOG.md; do \
	    name=$${f##*/}; sed "s/$$/\r/" $$f > $(WINBUILD)/zip/vesk-$(VERSION)/$${name%.*}.txt; done
	cd $(WINBUILD)/zip && zip -q -r -X ../vesk-$(VERSION)-windows.zip vesk-$(VERSION)
	@ls $(WINDOWS_ZIP)

# build-arm64/bin/vesk and vesk-plus for 64-bit ARM Linux. On an ARM board itself, plain `make` builds it.
arm64:
	@./scripts/install-deps arm64
	cmake -S . -B $(ARMBUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake >/dev/null
	cmake --build $(ARMBUILD) -j $(JOBS)

# The cross builds under Wine and qemu (part of make test); each is skipped, with a word on
# what is missing, where its compiler or emulator is not installed.
WINDOWS_TOOLS := x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ wine zip unzip
ARM64_TOOLS   := aarch64-linux-gnu-g++ qemu-aarch64
missing_tools  = $(strip $(foreach tool,$(1),$(if $(shell command -v $(tool) 2>/dev/null),,$(tool))))

test-windows:
ifeq ($(call missing_tools,$(WINDOWS_TOOLS)),)
	$(MAKE) windows-zip
	bash tests/cross/windows.sh $(WINBUILD) $(BUILD)/bin
else
	@echo "SKIP: the Windows tests need $(call missing_tools,$(WINDOWS_TOOLS)) (make deps installs them)"
endif

test-arm64:
ifeq ($(call missing_tools,$(ARM64_TOOLS)),)
	$(MAKE) arm64
	bash tests/cross/arm64.sh $(ARMBUILD) $(BUILD)/bin
else
	@echo "SKIP: the ARM tests need $(call missing_tools,$(ARM64_TOOLS)) (make deps installs them)"
endif

# ---------------------------------------------------------------------------------------
# The WebAssembly builds with emscripten: the threaded engine (vesk-threads.js, .wasm and
# .worker.js) and the one-thread engine (vesk.js and vesk.wasm) in $(WASMBUILD)/, the npm
# package made of them and js/, and the page in web/ that plays and analyses with them.
# Debian keeps emscripten's own JavaScript dependencies where its Node.js does not look.
WASMBUILD ?= build-wasm
WEB_PORT  ?= 8024
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

wasm:
	@./scripts/install-deps wasm
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WASMBUILD) -DCMAKE_BUILD_TYPE=Release -DVESK_WERROR=ON >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WASMBUILD) -j $(JOBS)

# $(WASMBUILD)/vesk-<version>.tgz, laid out in $(WASMBUILD)/package.
npm-package: wasm
	bash js/pack.sh $(WASMBUILD)

# The page's libraries come from the npm registry, as web/package-lock.json pins them.
web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund --loglevel=error

# $(WASMBUILD)/web: static files that any web server can host.
web: npm-package web/node_modules/.package-lock.json
	node web/build.mjs $(WASMBUILD)

# Both WebAssembly engines under Node as a GUI starts them, the npm package installed from its
# archive, the ring and the engine object in Node over both input ways and both engines, and
# the page and the browser module in headless Chromium, isolated and not (part of make test).
# The test files run one after another: each times answers of engines that search on several
# threads, which the others' searches would slow.
WASM_TOOLS := emcc node npm
test-wasm:
ifeq ($(call missing_tools,$(WASM_TOOLS)),)
	$(MAKE) web
	$(EMSCRIPTEN_ENV) cmake --build $(WASMBUILD) -j $(JOBS) --target vesk-capped vesk-threads-capped
	bash tests/cross/wasm.sh $(WASMBUILD) $(BUILD)/bin
	VESK_WASM_BUILD=$(abspath $(WASMBUILD)) node --test --test-concurrency=1 js/test/*.test.mjs web/test/*.test.mjs
else
	@echo "SKIP: the WebAssembly tests need $(call missing_tools,$(WASM_TOOLS)) (make deps installs them)"
endif

# The page on http://127.0.0.1:$(WEB_PORT)/, cross-origin isolated (the two headers that let
# it run the threaded engine, its input by the shared ring); ISOLATE=no serves it without
# them, where it runs the one-thread engine with its input as messages.
ISOLATE ?= yes
serve: web
	node web/serve.mjs $(WASMBUILD)/web $(WEB_PORT) $(if $(filter no,$(ISOLATE)),--no-isolation)

# Lays out every C++ file of the tree (build folders aside) by .clang-format, in place.
format:
	@./scripts/install-deps format
	find . \( -name '.git' -o -name 'build' -o -name 'build-*' \) -prune -o \
	    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 -r clang-format -i

# Every build folder: the default one, the sanitized, fuzz, debug, profile and package
# builds, and one per compiler named with CXX=.
clean:
	rm -rf build build-* $(BUILD) $(SANBUILD) $(TSANBUILD) $(FUZZBUILD) $(DEBBUILD) $(DEBUGBUILD) $(PGOBUILD)
	@[ ! -L compile_commands.json ] || rm -f compile_commands.json

help:
	@echo "make                build every engine build, the tool and the tests (release) in $(BUILD)/;"
	@echo "                    the tests only where GoogleTest (libgtest-dev) is installed"
	@echo "make EXE=<path>     build only the 64-bit engine and copy it to <path> (CXX=<compiler> to pick one)"
	@echo "make run            install what building needs, build and start the 64-bit engine"
	@echo "make debug          build everything with the asserts on, -O1 -g, in $(DEBUGBUILD)/"
	@echo "make pgo            build the four engines with a profile of their own bench, in $(PGOBUILD)/"
	@echo "make test           install what is missing, build all builds, run all tests (also sanitized)"
	@echo "make test-dist      check make EXE=, make install/uninstall and make deb (part of make test)"
	@echo "make sanitize       build and test the 64-bit build under ASan and UBSan"
	@echo "make tsan           build vesk-plus under ThreadSanitizer and drive its threaded search (part of make test)"
	@echo "make fuzz           fuzz the command loop for FUZZ_SECONDS (default 600) under ASan and UBSan"
	@echo "make bench          print the bench signature (DEPTH=N searches another depth)"
	@echo "make speedtest BASE=<rev>  nodes per second of the engines against those of revision <rev>"
	@echo "make deps           install the Debian packages for building and testing, with the cross builds'"
	@echo "                    and the WebAssembly build's (scripts/install-deps --print test names them)"
	@echo "make deps-build     install the Debian packages for building only"
	@echo "make configure      configure $(BUILD)/ without building"
	@echo "make install        install the engines, vesk(6) and the docs in DESTDIR/PREFIX (PREFIX=/usr/local)"
	@echo "make uninstall      remove what make install put there (with the same DESTDIR and PREFIX)"
	@echo "make deb            build a Debian package of the 64-bit engines in $(DEBBUILD)/"
	@echo "make windows        cross-compile vesk.exe, vesk-32.exe, vesk-32-basic.exe and vesk-plus.exe into $(WINBUILD)/"
	@echo "make windows-zip    the Windows release archive $(WINDOWS_ZIP)"
	@echo "make arm64          cross-compile the 64-bit engines for ARM Linux into $(ARMBUILD)/"
	@echo "make test-windows   test the Windows builds under Wine (part of make test)"
	@echo "make test-arm64     test the ARM build under qemu (part of make test)"
	@echo "make wasm          build the engine to WebAssembly: $(WASMBUILD)/vesk-threads.js (threaded) and vesk.js (one thread)"
	@echo "make npm-package   the npm package $(WASMBUILD)/vesk-<version>.tgz"
	@echo "make web           the page to play and analyse with the WebAssembly engine, in $(WASMBUILD)/web/"
	@echo "make test-wasm     test the WebAssembly engine, its package and the page in Node and Chromium (part of make test)"
	@echo "make serve         serve that page on http://127.0.0.1:$(WEB_PORT)/ (WEB_PORT=N for another port, ISOLATE=no not isolated)"
	@echo "make format         lay out the C++ sources by .clang-format (installs clang-format)"
	@echo "make clean          remove every build folder"
	@echo "make help           this list"
