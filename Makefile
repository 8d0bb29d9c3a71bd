# The README's commands. Every test, and every run of the programs, happens
# inside a private network namespace (scripts/netns).
JOBS ?= $(shell nproc)
NETNS := scripts/netns

.PHONY: deps deps-run deps-package build build-run build-asan test test-default test-asan test-windows windows run run-manager run-reconnect clean fuzz bench bench-beside-load

deps:
	scripts/install-deps test

# What building and running the programs needs, and nothing else.
deps-run:
	scripts/install-deps run

# That and what making the Debian package needs.
deps-package:
	scripts/install-deps package

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-default: build
	$(NETNS) ctest --preset default -j $(JOBS)

test-asan: build-asan
	$(NETNS) env ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --preset asan -j $(JOBS)

# The fuzz stage of the tests: every target for TEST_FUZZ_SECONDS, FUZZ_JOBS
# at a time. A fault that took the traffic log's target 62 to 110 s to reach
# from its corpus (an edit after an undone clear) is within 150 s; on 2 cores
# the stage takes 4 x 150 s plus the build, about 11 minutes of the
# 90-minute budget.
TEST_FUZZ_SECONDS ?= 150

test: test-default test-asan
	scripts/check-lean-run
	$(MAKE) fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	$(MAKE) package-test
	$(MAKE) test-windows

# The programs alone (OrvalisConfig, OrvalisManager, orvalis), no tests.
build-run: deps-run
	cmake --preset run
	cmake --build --preset run -j $(JOBS)

# Each program beside the board simulator, both inside the namespace.
run: build-run
	$(NETNS) scripts/with-simulator build/run/config/discovery/OrvalisConfig

run-manager: build-run
	$(NETNS) scripts/with-simulator build/run/manager/OrvalisManager

# Both, OrvalisManager connected to the simulator's console and reconnecting:
# "Re-iniciar" on the first board (MAC ending in B9:1B:95) in OrvalisConfig
# drops the console's connection, and it comes back by itself.
run-reconnect: build-run
	$(NETNS) scripts/with-simulator sh -c 'build/run/config/discovery/OrvalisConfig & config=$$!; \
	  build/run/manager/OrvalisManager --reconnect --connect 127.0.0.1; kill $$config 2>/dev/null; wait'

clean:
	rm -rf build

# The Debian package of both programs (release build, no tests), and its
# check: unpacked into a throw-away root, each program started and closed.
.PHONY: package package-test bench

package: deps-package
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd build/release && cpack -G DEB

package-test: deps package
	scripts/package-test

# libFuzzer runs, each target for FUZZ_SECONDS, FUZZ_JOBS targets at a time
# (one a core), starting from the seed corpora in fuzz/corpus (new inputs go
# to build/fuzz/corpus, not into the repo; each run's output to
# build/fuzz/<target>.log, shown in full when it fails).
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
FUZZERS := fuzz_reply_handler fuzz_texto_para_inteiro fuzz_masked_fit fuzz_port_text fuzz_log_text \
  fuzz_set_write fuzz_csv_reader fuzz_traffic_log

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(FUZZERS)
	printf '%s\n' $(FUZZERS) | xargs -P $(FUZZ_JOBS) -n 1 sh -c '\
	  mkdir -p build/fuzz/corpus/$$0; \
	  echo "== $$0 ($(FUZZ_SECONDS) s)"; \
	  if build/fuzz/fuzz/$$0 -max_total_time=$(FUZZ_SECONDS) -max_len=20000 -print_final_stats=1 \
	      -artifact_prefix=build/fuzz/$$0- build/fuzz/corpus/$$0 fuzz/corpus/$$0 >build/fuzz/$$0.log 2>&1; \
	  then echo "== $$0: no fault found"; \
	  else cat build/fuzz/$$0.log; echo "== $$0: FAILED (build/fuzz/$$0.log)"; exit 255; fi'

# Performance measurements (not part of the tests): each prints its targets
# with PASS or FAIL against a baseline measured in the same run. Each program
# has a time limit in seconds (after the colon; the soaks' own length comes
# on top) and fails with a message when it runs out, so nothing left waiting
# (a question box, a peer that never sends) holds the run. BENCH_LOAD=N runs
# them beside N plain CPU loops (no disk, no network) kept busy for the whole
# run; bench-beside-load runs them alone and then beside half the cores busy.
BENCHES := bench_discovery:120 bench_storm:240 bench_console_flood:600 bench_startup:180
# The console's soaks, of ordinary traffic and of a board's 35-byte line
# every 2 ms, in seconds each (the field's figures were taken over 20
# minutes: SOAK_SECONDS=1200).
SOAK_SECONDS ?= 120
BENCH_LOAD ?= 0

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@echo "== $$(date -u '+%Y-%m-%d %H:%M UTC'), $$(nproc) cores, beside $(BENCH_LOAD) busy CPU loops"
	loops=""; trap 'for p in $$loops; do kill $$p 2>/dev/null; done' EXIT INT TERM; \
	for i in $$(seq 1 $(BENCH_LOAD)); do sh -c 'while :; do :; done' & loops="$$loops $$!"; done; \
	settings=$$(mktemp -d); export ORVALIS_SETTINGS_DIR=$$settings; \
	status=0; failed=""; \
	for entry in $(BENCHES) "bench_console_flood --soak $(SOAK_SECONDS):$$(($(SOAK_SECONDS) + 60))" \
	    "bench_console_flood --line-soak $(SOAK_SECONDS):$$(($(SOAK_SECONDS) + 60))"; do \
	  b=$${entry%:*}; limit=$${entry##*:}; \
	  echo "== $$b (limit $$limit s; load before:$$(uptime | sed 's/.*load average://'))"; \
	  timeout -k 10 $$limit $(NETNS) build/bench/bench/$$b 2>/dev/null; rc=$$?; \
	  if [ $$rc = 124 ] || [ $$rc = 137 ]; then echo "== $$b: FAIL, no result within its limit of $$limit s (stopped)"; fi; \
	  [ $$rc = 0 ] || { status=1; failed="$$failed ($$b)"; }; \
	done; \
	echo "== load after:$$(uptime | sed 's/.*load average://')"; \
	rm -rf "$$settings"; \
	if [ $$status = 0 ]; then echo "== bench: every target PASS"; else echo "== bench: FAIL in$$failed"; fi; \
	exit $$status

# make bench alone, then beside half the machine's cores busy (rounded up).
bench-beside-load:
	alone=0; loaded=0; \
	$(MAKE) --no-print-directory bench || alone=1; \
	$(MAKE) --no-print-directory bench BENCH_LOAD=$$(( ($$(nproc) + 1) / 2 )) || loaded=1; \
	echo "== alone: $$([ $$alone = 0 ] && echo PASS || echo FAIL); beside half the cores busy: $$([ $$loaded = 0 ] && echo PASS || echo FAIL)"; \
	[ $$alone = 0 ] && [ $$loaded = 0 ]

# Windows: both programs built with MinGW against a Qt cross-built from
# Debian's source (scripts/build-qt-mingw: once, then from its cache), and
# the installer build/windows/Orvalis-<version>-win64-setup.exe, and the
# portable zip build/windows/Orvalis-<version>-win64.zip (no installer needed).
# test-windows runs the Windows tests under wine: the test programs that need
# no window, the installer and both installed programs on Xvfb; then, in a
# run of their own, the windows at 96, 120 and 144 DPI (label wine_dpi).
windows: deps
	qt=$$(scripts/build-qt-mingw) && \
	  cmake --preset windows -DCMAKE_PREFIX_PATH="$$qt"
	cmake --build --preset windows -j $(JOBS)

test-windows: windows
	$(NETNS) scripts/wine-session ctest --preset windows -j $(JOBS) -LE wine_dpi
	$(NETNS) scripts/wine-session ctest --preset windows -L wine_dpi
