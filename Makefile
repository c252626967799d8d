# Entry points of the project. `make test` and `make run` work on a fresh Debian machine:
# both install what is missing first (tools/bootstrap.sh).
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
CMAKE_WERROR := $(if $(CI),-DNYXOL_WERROR=ON,)

.PHONY: all bootstrap page linux windows tsan run test bench clean \
        test-host test-tsan test-windows test-page test-browser test-e2e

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

run: linux
	bash tools/run-setup.sh

# Every tier: host unit and integration, the core under ThreadSanitizer, the Windows build under
# Wine, the page's unit tests, the page in Chromium, and the whole setup under Xvfb.
test: test-host test-tsan test-windows test-page test-browser test-e2e

test-host: linux
	ctest --test-dir build/linux --output-on-failure -LE e2e

test-tsan: tsan
	ctest --test-dir build/tsan --output-on-failure

test-windows: windows
	@if [ -f tests/wine/run-suite.sh ]; then bash tests/wine/run-suite.sh; else echo "test-windows: no Wine suite yet"; fi

test-page: bootstrap
	cd page && npm test

test-browser: page
	@if [ -f page/tests/browser/run.mjs ]; then cd page && npm run test:browser; else echo "test-browser: no browser suite yet"; fi

test-e2e: linux
	ctest --test-dir build/linux --output-on-failure -L e2e

# The setup beside its references, one table; BENCH_ARGS="--rounds 3 --only startup" for a quick look.
bench: linux
	bash bench/run.sh $(BENCH_ARGS)

clean:
	rm -rf build page/dist
