# Two commands do all the set-up on a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# WERROR=ON fails the build on any warning (.ci/run sets it); otherwise a warning is only shown.
WERROR ?= OFF
# More for ctest: a label to leave out, say (.ci/run leaves the whole runs to its sanitizer build).
CTEST_ARGS ?=

.PHONY: all build run test clean bootstrap

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DWERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD)/run && ./game

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300 $(CTEST_ARGS)

clean:
	rm -rf $(BUILD)
