# Driftyard: `make run` plays, `make test` builds and passes every test. Both install what they need.
PACKAGES := build-essential cmake ninja-build pkg-config \
	libglfw3-dev libgles-dev libegl-dev libglm-dev libstb-dev libopenal-dev libsqlite3-dev \
	nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev googletest libbenchmark-dev \
	xvfb xauth fonts-wqy-microhei clang-format desktop-file-utils
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
MISSING = $(shell dpkg-query -W -f='$${Package} $${Status}\n' $(PACKAGES) 2>/dev/null | grep -c ' installed$$' | \
	awk -v n=$(words $(PACKAGES)) '$$1 < n { print "missing" }')

# The build folder of a preset, and the game in it (tests/e2e/MakeRunTest.cpp runs this very path).
PRESET ?= release
BUILD = build/$(PRESET)
GAME = $(BUILD)/driftyard
# Where `make install` puts the game: PREFIX/bin, PREFIX/share/driftyard, the desktop entry and icons.
PREFIX ?= /usr/local
# Seconds each benchmark case runs at least (Google Benchmark's --benchmark_min_time).
BENCH_MIN_TIME ?= 0.1

.PHONY: web serve-web test-web test-browser web-driver ensure-web-deps deps-web all deps deps-core ensure-deps configure run \
	test test-release test-asan bench install format print-game clean

all: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target driftyard

# Installs the Debian packages named after it, after refreshing the package lists.
APT_INSTALL = $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq
# npm comes with some builds of nodejs and is a package of its own in Debian's.
NPM_IF_MISSING = $$(command -v npm >/dev/null || echo npm)

# Everything: the game's and tests' packages, and those of the fuzzers and the browser build.
deps:
	$(APT_INSTALL) $(PACKAGES) $(FUZZ_PACKAGES) $(WEB_PACKAGES) $(NPM_IF_MISSING)

# What building, running and testing the game needs; `make run` and `make test` install only this.
deps-core:
	$(APT_INSTALL) $(PACKAGES)

ensure-deps:
	@if [ -n "$(MISSING)" ]; then $(MAKE) --no-print-directory deps-core; fi

# Configuring writes only what changed, so a build after it with nothing changed does nothing.
configure: ensure-deps
	cmake --preset $(PRESET) >/dev/null

run: all
	./$(GAME) $(ARGS)

# The release suite, the sanitizer suite, then the browser build played in headless Chromium
# (skipped, saying why, only where its packages cannot be installed).
test: ensure-deps test-release test-asan test-browser

test-release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Every program under bench/, one after the other (the frame benchmark needs a display: without
# one, all run under a virtual X server).
bench: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target benchmarks
	@if [ -n "$$DISPLAY" ]; then bash cmake/run-benchmarks.sh $(BUILD)/bench $(BENCH_MIN_TIME); \
	else bash cmake/xvfb-test.sh 1280x1024x24 bash cmake/run-benchmarks.sh $(BUILD)/bench $(BENCH_MIN_TIME); fi

install: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target driftyard driftyard_icons
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# Formats the C++ sources in place with the checked-in .clang-format.
format: ensure-deps
	bash cmake/format.sh

print-game:
	@echo $(GAME)

# The balance page: the game plays itself headless once per player style (fresh saves, the same
# seed), each run writes its report, and balance_report turns them into docs/balance.md with its
# charts in docs/balance/. BALANCE_LIMIT_<style> caps a run (seconds of game time).
BALANCE_STYLES ?= attentive casual idle
BALANCE_OUT := build/balance
BALANCE_SEED ?= 1
BALANCE_UTC ?= 2026-12-21T10:00:00Z
BALANCE_LIMIT_attentive ?= 28800
BALANCE_LIMIT_casual ?= 86400
BALANCE_LIMIT_idle ?= 2419200
.PHONY: balance
balance: ensure-deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target driftyard balance_report
	@rm -rf $(BALANCE_OUT) && mkdir -p $(BALANCE_OUT)
	@$(foreach s,$(BALANCE_STYLES),(./$(GAME) --headless --data-dir $(BALANCE_OUT)/$(s)/data --seed $(BALANCE_SEED) --utc $(BALANCE_UTC) \
		--autoplay --autoplay-style $(s) --autoplay-limit $(BALANCE_LIMIT_$(s)) --report $(BALANCE_OUT)/$(s) \
		> $(BALANCE_OUT)/$(s).log 2>&1; echo $$? > $(BALANCE_OUT)/$(s).rc) &) wait
	@for s in $(BALANCE_STYLES); do if [ "$$(cat $(BALANCE_OUT)/$$s.rc)" != 0 ]; then \
		echo "the $$s run failed:"; tail -n 20 $(BALANCE_OUT)/$$s.log; exit 1; fi; done
	./$(BUILD)/balance_report --page docs/balance.md --charts docs/balance \
		$(foreach s,$(BALANCE_STYLES),$(s)=$(BALANCE_OUT)/$(s)/report.json)

# The long kill test: the game killed at every disk write of two runs and at random moments, over a
# thousand kills; after each the save must open, pass its checks and hold the state before or after
# the action that was under way. `make test` runs a short version.
.PHONY: killtest
killtest: ensure-deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target driftyard test_e2e_kill
	DY_KILLTEST_JOBS=$(JOBS) ./build/release/tests/e2e/test_e2e_kill --gtest_also_run_disabled_tests \
		--gtest_filter='KillTest.DISABLED_*'

# A day of play under ASan and UBSan: the autoplay plays 24 hours of game time in one process,
# checked every simulated minute, with kills and restarts at random moments; LeakSanitizer looks
# at the end. `make test` plays one hour of it. SOAK_HOURS sets another length.
SOAK_HOURS ?= 24
.PHONY: soak
soak: ensure-deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS) --target test_app_soak
	DY_SOAK_HOURS=$(SOAK_HOURS) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ALSOFT_DRIVERS=null ./build/asan/tests/app/test_app_soak

clean:
	rm -rf build

# Fuzzing the parsers of outside data (clang and libFuzzer, the "fuzz" preset). `make fuzz` builds
# every target and runs each for FUZZ_SECONDS (`make -j3 fuzz` runs three at once; FUZZ_TARGETS
# picks some), then fails if any found a fault. Inputs that find new paths collect in
# build/fuzz/corpus/<target>, faults in build/fuzz/artifacts/<target>/ (the run's output beside it);
# the seeds and the findings worth keeping are in tests/fuzz/corpus/<target>, which `make test`
# replays. The time limit per input is generous: on a busy machine a quick input can stall.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_MISSING = $(shell dpkg-query -W -f='$${Package} $${Status}\n' $(FUZZ_PACKAGES) 2>/dev/null | grep -c ' installed$$' | \
	awk -v n=$(words $(FUZZ_PACKAGES)) '$$1 < n { print "missing" }')
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= script options gold_num calendar lang prefab data_assets records prefs
FUZZ_FLAGS ?= -timeout=120 -print_final_stats=1
FUZZ_OUT := build/fuzz/artifacts

.PHONY: fuzz fuzz-build $(addprefix fuzz-,$(FUZZ_TARGETS))

fuzz: $(addprefix fuzz-,$(FUZZ_TARGETS))
	@failed=$$(for t in $(FUZZ_TARGETS); do [ -e $(FUZZ_OUT)/$$t.failed ] && echo $$t; done); \
	if [ -n "$$failed" ]; then echo "fuzzing found faults in:" $$failed "(see $(FUZZ_OUT)/)"; exit 1; fi

fuzz-build: ensure-deps
	@if [ -n "$(FUZZ_MISSING)" ]; then $(MAKE) --no-print-directory deps; fi
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

$(addprefix fuzz-,$(FUZZ_TARGETS)): fuzz-%: fuzz-build
	@mkdir -p build/fuzz/corpus/$* $(FUZZ_OUT)/$* && rm -f $(FUZZ_OUT)/$*.failed
	./build/fuzz/tests/fuzz/fuzz_$* -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) \
		-artifact_prefix=$(FUZZ_OUT)/$*/ build/fuzz/corpus/$* tests/fuzz/corpus/$* \
		> $(FUZZ_OUT)/$*.log 2>&1 || { touch $(FUZZ_OUT)/$*.failed; tail -n 30 $(FUZZ_OUT)/$*.log; }
	@grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' $(FUZZ_OUT)/$*.log | sed 's/^/$*: /'

# ---- The browser build: `make web` writes the page to build/web, `make serve-web` serves it on
# this machine only, `make test-web` plays it in headless Chromium; `make test` runs that last
# through tools/web/browser-test.sh, which installs what is missing first.
WEB_PACKAGES := emscripten chromium fonttools
WEB_OUT := build/web
WEB_PORT ?= 8000
WEB_MISSING = $(shell dpkg-query -W -f='$${Package} $${Status}\n' $(PACKAGES) $(WEB_PACKAGES) 2>/dev/null | \
	grep -c ' installed$$' | awk -v n=$(words $(PACKAGES) $(WEB_PACKAGES)) '$$1 < n { print "missing" }')
# emscripten's tools find their node modules here.
WEB_ENV := NODE_PATH=/usr/share/nodejs

# What the browser build and its test need.
deps-web:
	$(APT_INSTALL) $(PACKAGES) $(WEB_PACKAGES) $(NPM_IF_MISSING)

ensure-web-deps:
	@if [ -n "$(WEB_MISSING)" ] || ! command -v npm >/dev/null; then $(MAKE) --no-print-directory deps-web; fi

web: ensure-web-deps
	bash tools/web/fetch-sqlite.sh build/web-deps/sqlite
	$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web -j $(JOBS) --target driftyard

serve-web: web
	@echo "Driftyard: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_OUT)

# The test's browser driver, from npm at the version package-lock.json pins.
tools/web/node_modules/.package-lock.json: tools/web/package.json tools/web/package-lock.json
	cd tools/web && npm ci --no-audit --no-fund --silent

web-driver: tools/web/node_modules/.package-lock.json

test-web: web web-driver
	node tests/web/BrowserTest.mjs $(WEB_OUT) build/web-test

test-browser:
	@bash tools/web/browser-test.sh
