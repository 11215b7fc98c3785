# The two commands that matter:
#   make serve   build and serve barcodes from a local web server
#   make test    build and run every test
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build test serve fuzz clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: bootstrap $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout 900 -j $(JOBS)

serve: build
	scripts/serve $(BUILD)

# Builds the libFuzzer harnesses with clang in $(BUILD)/fuzz and runs each
# for FUZZ_SECONDS (default 60); prints executions and coverage per harness.
fuzz: bootstrap
	FUZZ_SECONDS=$(or $(FUZZ_SECONDS),60) scripts/fuzz $(BUILD)/fuzz

clean:
	rm -rf $(BUILD)
