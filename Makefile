# Thin front over CMake: `make run` and `make test` are all a newcomer needs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

# What each target installs (scripts/bootstrap's groups) and whether the one
# build folder holds the tests: running and installing build only the
# programs; the test targets switch the tests on at the next configure.
GROUPS ?= tests
HR_TESTS ?= ON
run install: GROUPS = programs
run install: HR_TESTS = OFF
package: GROUPS = package
test: GROUPS = tests
test: HR_TESTS = ON

.PHONY: all bootstrap configure build run test bench fuzz install package clean

all: build

bootstrap:
	scripts/bootstrap $(GROUPS)

configure: bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHR_BUILD_TESTS=$(HR_TESTS) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts Chronotallyware through the launcher; ARGS are handed on as a punch
# command, e.g. make run ARGS=Alpha
run: build
	$(BUILD)/bin/hrlog $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	scripts/bootstrap tests
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHR_BUILD_BENCH=ON -DHR_BUILD_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS from its
# seeds in fuzz/corpus/; what a run finds lands in $(BUILD)-fuzz/.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/bootstrap tests
	scripts/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

# Installs the programs, help, icon and desktop entry under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, hardened and reproducible, built in a tree of its own:
# $(BUILD)/package/packages/.
package: bootstrap
	scripts/package $(BUILD)/package $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
