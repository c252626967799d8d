# Entry points of the project. `make test` and `make run` work on a fresh Debian machine:
# both install what is missing first (tools/bootstrap.sh).
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
CMAKE_WERROR := $(if $(CI),-DNYXOL_WERROR=ON,)

.PHONY: all bootstrap page linux windows tsan run test bench screens clean \
        test-host test-tsan test-windows test-page test-browser test-e2e \
        fuzz-build fuzz test-fuzz format format-check test-format test-layers

all: linux

bootstrap:
	@bash tools/bootstrap.sh

# The page's production build (page/dist), embedded into the executables.
page: bootstrap
	cd page && npm run build

linux: page
	cmake --preset linux $(CMAKE_WERROR) >/dev/null
	cmake --build build/linux -j $(JOBS)

windows: page
	cmake --preset windows $(CMAKE_WERROR) >/dev/null
	cmake --build build/windows -j $(JOBS)

tsan: bootstrap
	cmake --preset tsan $(CMAKE_WERROR) >/dev/null
	cmake --build build/tsan -j $(JOBS)

# The parsers under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (clang).
fuzz-build: bootstrap
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j $(JOBS)

# Each fuzz target explores for FUZZ_SECONDS (a minute by default), from its committed corpus.
FUZZ_SECONDS ?= 60
fuzz: fuzz-build
	bash tests/fuzz/run.sh explore $(FUZZ_SECONDS)

run: linux
	bash tools/run-setup.sh

# Every tier: the C++ sources' format, the host's layers, host unit and integration, the core under ThreadSanitizer,
# the Windows build under Wine, the page's unit tests, the page in Chromium, the whole setup under
# Xvfb, and every fuzz target over each input of its committed corpus, once (no exploration).
test: test-format test-layers test-host test-tsan test-windows test-page test-browser test-e2e test-fuzz

# The C++ sources of host/, payload/, tests/ and bench/ against the root .clang-format.
format-check: bootstrap
	bash tools/format-check.sh

test-format: format-check

# No host folder includes from a layer above it (tools/layer-check.py names the order).
test-layers:
	python3 tools/layer-check.py host

format: bootstrap
	bash tools/format-check.sh --fix

test-host: linux
	ctest --test-dir build/linux --output-on-failure -LE e2e

test-tsan: tsan
	ctest --test-dir build/tsan --output-on-failure

test-windows: windows
	@if [ -f tests/wine/run-suite.sh ]; then bash tests/wine/run-suite.sh build/windows -LE e2e; else echo "test-windows: no Wine suite yet"; fi

test-page: bootstrap
	cd page && npm test

test-browser: page
	@if [ -f page/tests/browser/run.mjs ]; then cd page && npm run test:browser; else echo "test-browser: no browser suite yet"; fi

# The Linux setup under Xvfb, and the Windows setup's handover under Wine (which brings its own
# prefix and display).
test-e2e: linux windows
	ctest --test-dir build/linux --output-on-failure -L e2e
	ctest --test-dir build/windows --output-on-failure -L e2e

test-fuzz: fuzz-build
	bash tests/fuzz/run.sh replay

# The setup beside its references, one table; BENCH_ARGS="--rounds 3 --only startup" for a quick look.
bench: linux
	bash bench/run.sh $(BENCH_ARGS)

# Every screen of the page in its three languages, as PNG files under build/screens/ (Chromium),
# and the main screens as the real Linux window draws them (WebKitGTK), under build/screens/window/.
screens: page linux
	cd page && node tools/screens.mjs ../build/screens
	python3 tests/e2e/window_screens.py build/linux build/screens/window

clean:
	rm -rf build page/dist
