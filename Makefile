# make run: installs what is missing, builds, starts the dashboard.
# make test: installs what is missing, builds both programs, runs every test.
# make run-windows: TAVDashboard.exe under Wine.
# make bench: the Linux dashboard's running cost beside conky's (installs conky for it).
# make package STORE_OPTIONS="-DTAV_UPDATE_PUBLIC_KEY=04... -DTAV_UPDATE_BASE_URL=https://...": the
#   store's release, the Debian package (build-release/packages/) and the Windows installer
#   (build-release-win64/packages/); refused without signed https updates (README).
# make kill-test: a thousand starts of the Linux program killed while it rewrites its settings.
# make fuzz: the libFuzzer targets, 10 minutes each (FUZZ_SECONDS=...); make test runs them 20 s each.
BUILD := build
JOBS := $(shell nproc)

.PHONY: all setup build build-windows run run-windows test test-linux test-sanitize test-fuzz test-windows bench package kill-test fuzz fuzz-build clean clean-deps

all: build

setup:
	@bash scripts/setup.sh

# Every build folder has a CMake preset (CMakePresets.json): linux, sanitize, fuzz, win64, win32.
$(BUILD)/CMakeCache.txt:
	cmake --preset linux

build: setup $(BUILD)/CMakeCache.txt
	cmake --build --preset linux -j$(JOBS)

build-windows: setup
	bash scripts/windows.sh build

run: build
	@bash scripts/run.sh

# TAVDashboard.exe under Wine.
run-windows: build-windows
	@bash scripts/windows.sh run

test: test-linux test-sanitize test-fuzz test-windows

test-linux: build
	ctest --preset linux

# The portable unit tests and the Linux platform tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
SANITIZE_BUILD := build-sanitize
test-sanitize: setup
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || cmake --preset sanitize
	cmake --build --preset sanitize -j$(JOBS)
	ctest --preset sanitize

# Parsers of what comes from outside (the settings file, the server's answers, typed mail
# fields) under libFuzzer with the same sanitizers, built with clang.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := settings version download mail signature
fuzz-build: setup
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)

fuzz: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Each target 20 s, as a CTest test.
test-fuzz: fuzz-build
	ctest --preset fuzz

test-windows: build-windows
	ctest --preset win64

# The store's release in folders of its own, with the store's options; make test builds and
# installs a package and an installer of the test builds in its tests.
STORE_OPTIONS ?=
package: setup
	cmake --preset release $(STORE_OPTIONS)
	cmake --build --preset release -j$(JOBS)
	cd build-release && cpack -G DEB
	cmake --preset release-win64 $(STORE_OPTIONS)
	cmake --build --preset release-win64 -j$(JOBS)
	@ls -l build-release/packages/*.deb build-release-win64/packages/*-setup.exe

kill-test: build
	/usr/bin/python3 tests/linux/kill_settings.py $(BUILD)/TAVDashboard 1000

bench: build
	@TAV_BENCH=1 bash scripts/setup.sh
	bash scripts/benchmark_linux.sh

# build-deps/ (the static libcurl, shared by the build folders) stays: make clean-deps removes it.
clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-win64 build-win32 build-release build-release-win64

clean-deps:
	rm -rf build-deps
