# make            build the two programs (build/pdf417.cgi, build/pdf417) and
#                 their manual pages; needs only the build dependencies
# make test       install what the tests need, build everything, run every test
# make serve      build and serve barcodes from a local web server
# make install    install them (PREFIX, CGIDIR, DESTDIR); make uninstall
#                 removes exactly what it installed
# make deb        build the Debian package BUILD/pdf417_VERSION_ARCH.deb
# Each step first installs what it needs and is missing (scripts/bootstrap).
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX  ?= /usr/local
CGIDIR  ?= $(PREFIX)/lib/cgi-bin
DESTDIR ?=

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
CACHE     = $(BUILD)/CMakeCache.txt

.PHONY: all configure build configure-tests test serve install uninstall deb fuzz clean

all: build

# A new build folder is configured for the programs alone. One that make test
# configured keeps its tests, and make still builds only the programs.
configure:
	@scripts/bootstrap build
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  echo "$(CONFIGURE) -DPDF417_BUILD_TESTS=OFF -DPDF417_BUILD_BENCH=OFF"; \
	  $(CONFIGURE) -DPDF417_BUILD_TESTS=OFF -DPDF417_BUILD_BENCH=OFF; \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

# A folder that make configured for the programs alone gets its tests here.
configure-tests:
	@scripts/bootstrap test
	@if [ ! -f $(BUILD)/build.ninja ] || ! grep -qx 'PDF417_BUILD_TESTS:BOOL=ON' $(CACHE) 2>/dev/null || \
	    ! grep -qx 'PDF417_BUILD_BENCH:BOOL=ON' $(CACHE) 2>/dev/null; then \
	  echo "$(CONFIGURE) -DPDF417_BUILD_TESTS=ON -DPDF417_BUILD_BENCH=ON"; \
	  $(CONFIGURE) -DPDF417_BUILD_TESTS=ON -DPDF417_BUILD_BENCH=ON; \
	fi

test: configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --timeout 900 -j $(JOBS)

serve: build
	@scripts/bootstrap serve
	scripts/serve $(BUILD)

install: build
	scripts/install-tree install '$(BUILD)' '$(PREFIX)' '$(CGIDIR)' '$(DESTDIR)'

uninstall:
	scripts/install-tree uninstall '$(BUILD)' '$(PREFIX)' '$(CGIDIR)' '$(DESTDIR)'

deb: build
	@scripts/bootstrap deb
	scripts/make-deb $(BUILD)

# Builds the libFuzzer harnesses with clang in $(BUILD)/fuzz and runs each
# for FUZZ_SECONDS (default 60); prints executions and coverage per harness.
fuzz:
	@scripts/bootstrap fuzz
	FUZZ_SECONDS=$(or $(FUZZ_SECONDS),60) scripts/fuzz $(BUILD)/fuzz

clean:
	rm -rf $(BUILD)
