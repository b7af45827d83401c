# Wrappers round CMake. `make run` starts the editor, `make test` runs every test.
BUILD    ?= build
SANBUILD ?= build-sanitize
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS     ?= $(shell nproc)
PREFIX   ?= /usr/local

.PHONY: all setup configure build run test bench sanitize fuzz clean install uninstall package package-check

all: build

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt: | setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "make run: no display here (DISPLAY is not set); run the editor under Xvfb: xvfb-run -a make run"; \
	else \
	  cd $(BUILD)/run && ./kyr; \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The editor as a desktop program under PREFIX (DESTDIR=... stages it elsewhere); `make uninstall`
# removes what the last install put there. The menu and the MIME type databases are refreshed
# when their tools are present.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@if [ -z "$(DESTDIR)" ]; then \
	  command -v update-mime-database >/dev/null && update-mime-database "$(PREFIX)/share/mime" || true; \
	  command -v update-desktop-database >/dev/null && update-desktop-database "$(PREFIX)/share/applications" || true; \
	fi

uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then \
	  xargs -d '\n' rm -f < $(BUILD)/install_manifest.txt; \
	  for d in lib/kyr share/kyr share/doc/kyr; do rmdir "$(DESTDIR)$(PREFIX)/$$d" 2>/dev/null || true; done; \
	else echo "make uninstall: nothing was installed from $(BUILD)"; fi

# The Debian package (build/package/kyr_VERSION_ARCH.deb), and its check end to end.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls package/*.deb

package-check: package
	@bash scripts/package-check $(BUILD)

bench: setup
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKYR_CORE_ONLY=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target kyr_bench
	@$(BUILD)-bench/kyr_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

sanitize: setup
	@cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKYR_CORE_ONLY=ON -DKYR_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS) --target core_tests kyr-tool
	@cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Every fuzz target (fuzz/) for FUZZ_SECONDS seconds each, one after the other, built with clang's
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer; fails on any finding.
fuzz: setup
	@cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYR_CORE_ONLY=ON -DKYR_BENCH=OFF \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	@bash fuzz/run-fuzzers $(FUZZBUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(SANBUILD) $(FUZZBUILD)
