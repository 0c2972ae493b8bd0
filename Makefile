# Driftyard: `make run` plays, `make test` builds and passes every test. Both install what they need.
PACKAGES := build-essential cmake ninja-build pkg-config \
	libglfw3-dev libgles-dev libegl-dev libglm-dev libstb-dev libopenal-dev libsqlite3-dev \
	nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev googletest libbenchmark-dev \
	xvfb xauth fonts-wqy-microhei
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
MISSING = $(shell dpkg-query -W -f='$${Package} $${Status}\n' $(PACKAGES) 2>/dev/null | grep -c ' installed$$' | \
	awk -v n=$(words $(PACKAGES)) '$$1 < n { print "missing" }')

.PHONY: all deps ensure-deps run test test-release test-asan bench clean

all: ensure-deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target driftyard

deps:
	$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq
	$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $(PACKAGES)

ensure-deps:
	@if [ -n "$(MISSING)" ]; then $(MAKE) --no-print-directory deps; fi

run: all
	./build/release/driftyard $(ARGS)

test: ensure-deps test-release test-asan

test-release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: all
	cmake --build --preset release -j $(JOBS)
	for b in build/release/bench/bench_*; do $$b; done

clean:
	rm -rf build
