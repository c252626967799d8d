# Entry points of the project. `make test` and `make run` work on a fresh Debian machine:
# both install what is missing first (tools/bootstrap.sh).
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
CMAKE_WERROR := $(if $(CI),-DNYXOL_WERROR=ON,)

# The launcher team's own installer in place of the stand-in: `make windows PAYLOAD=/path/to/it.exe`.
# Its launcher's size is read from it; LAUNCHER_SIZE, when given, is a cross-check that must agree.
# LINUX_PAYLOAD (a native installer) and LINUX_LAUNCHER_SIZE do the same for `make linux`.
# Always passed, so that leaving them out goes back to the stand-in.
PAYLOAD ?=
LAUNCHER_SIZE ?=
LINUX_PAYLOAD ?=
LINUX_LAUNCHER_SIZE ?=
# A path may hold blanks: it is made absolute by the shell and passed on as one quoted word.
# PAYLOAD_CA: the root certificate that a privately signed payload's signature is verified against.
PAYLOAD_CA ?=
WINDOWS_PAYLOAD := "-DNYXOL_PAYLOAD=$(if $(PAYLOAD),$(shell realpath -m -- '$(PAYLOAD)'))" -DNYXOL_EXPECTED_LAUNCHER_SIZE=$(LAUNCHER_SIZE) \
                   "-DNYXOL_PAYLOAD_CA=$(if $(PAYLOAD_CA),$(shell realpath -m -- '$(PAYLOAD_CA)'))"
LINUX_PAYLOAD_FLAGS := "-DNYXOL_PAYLOAD=$(if $(LINUX_PAYLOAD),$(shell realpath -m -- '$(LINUX_PAYLOAD)'))" -DNYXOL_EXPECTED_LAUNCHER_SIZE=$(LINUX_LAUNCHER_SIZE)

# Signing the Windows setup (tools/sign.sh says how): a certificate and a key file, or a PKCS#11
# token; a timestamp server when one is given.
SIGN_CERT ?=
SIGN_KEY ?=
SIGN_PKCS11_MODULE ?=
SIGN_PKCS11_KEY ?=
SIGN_TIMESTAMP_URL ?=
export SIGN_CERT SIGN_KEY SIGN_PKCS11_MODULE SIGN_PKCS11_KEY SIGN_TIMESTAMP_URL

# The commit's time, for everything that would otherwise stamp the time of the build.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
export SOURCE_DATE_EPOCH

.PHONY: all bootstrap page linux windows tsan run test bench screens clean sign release \
        test-host test-tsan test-windows test-page test-browser test-e2e test-e2e-linux \
        test-e2e-windows test-repro \
        fuzz-build fuzz test-fuzz format format-check test-format test-layers record-page-trace

all: linux

bootstrap:
	@bash tools/bootstrap.sh

# The page's production build (page/dist), embedded into the executables.
page: bootstrap
	cd page && npm run build

linux: page
	cmake --preset linux $(CMAKE_WERROR) $(LINUX_PAYLOAD_FLAGS) >/dev/null
	cmake --build build/linux -j $(JOBS)

windows: page
	cmake --preset windows $(CMAKE_WERROR) $(WINDOWS_PAYLOAD) >/dev/null
	cmake --build build/windows -j $(JOBS)

# Signs build/windows/NyxolLauncherSetup.exe in place with the SIGN_* variables above.
sign: windows
	bash tools/sign.sh build/windows/NyxolLauncherSetup.exe

# The files to publish, in build/release/: the setup (stripped; signed when SIGN_* are given),
# SHA256SUMS and a bill of materials; its debug information in build/release-symbols/. It needs
# PAYLOAD: the stand-in is released only when asked for by name, STAND_IN=yes, into
# build/release-stand-in/. A tree with uncommitted changes is refused unless ALLOW_DIRTY=yes.
STAND_IN ?=
ALLOW_DIRTY ?=
release: windows
	python3 tools/release.py $(if $(STAND_IN),--stand-in) $(if $(ALLOW_DIRTY),--allow-dirty) \
	  build/windows build/release$(if $(STAND_IN),-stand-in)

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
# Xvfb, every fuzz target over each input of its committed corpus, once (no exploration), and a
# second build that must be identical. tools/time-test-tiers.sh builds what they share once, runs
# them in two lanes side by side and prints each one's time.
test:
	@bash tools/time-test-tiers.sh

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
	bash tests/wine/run-suite.sh build/windows -LE e2e

test-page: bootstrap
	cd page && npm test

test-browser: page
	cd page && npm run test:browser

# The Linux setup under Xvfb, and the Windows setup's handover under Wine (which brings its own
# prefix and display). E2E_LOAD=N runs them while N busy processes keep the cores loaded
# (`make test-e2e E2E_LOAD=2`): the tier must pass the same way on a quiet and a busy machine.
E2E_LOAD ?= 0
test-e2e: test-e2e-linux test-e2e-windows

test-e2e-linux: linux
	bash tests/e2e/with-cpu-load.sh $(E2E_LOAD) \
	  ctest --test-dir build/linux --output-on-failure -L e2e

test-e2e-windows: windows
	bash tests/e2e/with-cpu-load.sh $(E2E_LOAD) \
	  ctest --test-dir build/windows --output-on-failure -L e2e

test-fuzz: fuzz-build
	bash tests/fuzz/run.sh replay

# The commit built again in another folder: its page and both executables must come out
# byte-identical to those of build/ (tests/repro/compare-builds.sh).
test-repro: linux windows
	WINDOWS_PAYLOAD_FLAGS='$(WINDOWS_PAYLOAD)' LINUX_PAYLOAD_FLAGS='$(LINUX_PAYLOAD_FLAGS)' \
	  bash tests/repro/compare-builds.sh

# The setup beside its references, one table; BENCH_ARGS="--rounds 3 --only startup" for a quick look.
bench: linux
	bash bench/run.sh $(BENCH_ARGS)

# Every screen of the page in its three languages, as PNG files under build/screens/ (Chromium),
# and the main screens as the real Linux window draws them (WebKitGTK), under build/screens/window/.
# The form and the tour in English are the README's pictures, kept in docs/.
screens: page linux
	cd page && node tools/screens.mjs ../build/screens
	mkdir -p docs
	cp build/screens/welcome-fresh-en.png docs/window-form.png
	cp build/screens/installing-tour-en.png docs/window-tour.png
	python3 tests/e2e/window_screens.py build/linux build/screens/window

# The real page's traffic over the bridge in the real window, recorded again when the page changes:
# the trace the Windows shell's replay test plays and the whole-system test holds the page to.
record-page-trace: linux
	cd tests/e2e && NYXOL_E2E_REAL_SETUP=$(CURDIR)/build/linux/NyxolLauncherSetup \
	  python3 test_page_trace.py --record

clean:
	rm -rf build page/dist
