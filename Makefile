# The README's commands. Every test, and every run of the programs, happens
# inside a private network namespace (scripts/netns).
JOBS ?= $(shell nproc)
NETNS := scripts/netns

.PHONY: deps build build-asan test test-default test-asan test-windows windows run run-manager clean fuzz bench

deps:
	scripts/install-deps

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

test: test-default test-asan
	$(MAKE) fuzz FUZZ_SECONDS=10
	$(MAKE) package-test
	$(MAKE) test-windows

# Each program beside the board simulator, both inside the namespace.
run: build
	$(NETNS) scripts/with-simulator build/default/config/discovery/OrvalisConfig

run-manager: build
	$(NETNS) scripts/with-simulator build/default/manager/OrvalisManager

clean:
	rm -rf build

# The Debian package of both programs (release build, no tests), and its
# check: unpacked into a throw-away root, each program started and closed.
.PHONY: package package-test bench

package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd build/release && cpack -G DEB

package-test: package
	scripts/package-test

# libFuzzer runs, each target for FUZZ_SECONDS, starting from the seed corpora
# in fuzz/corpus (new inputs go to build/fuzz/corpus, not into the repo).
FUZZ_SECONDS ?= 60
FUZZERS := fuzz_reply_handler fuzz_texto_para_inteiro fuzz_masked_fit fuzz_port_text fuzz_log_text \
  fuzz_set_write fuzz_csv_reader fuzz_traffic_log

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(FUZZERS)
	set -e; for f in $(FUZZERS); do \
	  mkdir -p build/fuzz/corpus/$$f; \
	  echo "== $$f ($(FUZZ_SECONDS) s)"; \
	  build/fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -max_len=20000 -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$f fuzz/corpus/$$f; \
	done

# Performance measurements (not part of the tests): each prints its targets
# with PASS or FAIL against a baseline measured in the same run.
BENCHES := bench_discovery bench_storm bench_console_flood bench_startup
# The console's soak of ordinary traffic, in seconds (the field's figure was
# taken over 20 minutes: SOAK_SECONDS=1200).
SOAK_SECONDS ?= 120

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@echo "== $$(date -u '+%Y-%m-%d %H:%M UTC'), $$(nproc) cores"
	status=0; failed=""; for b in $(BENCHES) "bench_console_flood --soak $(SOAK_SECONDS)"; do \
	  echo "== $$b (load before:$$(uptime | sed 's/.*load average://'))"; \
	  $(NETNS) build/bench/bench/$$b 2>/dev/null || { status=1; failed="$$failed ($$b)"; }; \
	done; \
	echo "== load after:$$(uptime | sed 's/.*load average://')"; \
	if [ $$status = 0 ]; then echo "== bench: every target PASS"; else echo "== bench: FAIL in$$failed"; fi; \
	exit $$status

# Windows: both programs built with MinGW against a Qt cross-built from
# Debian's source (scripts/build-qt-mingw: once, then from its cache), and
# the installer build/windows/Orvalis-<version>-win64-setup.exe.
# test-windows runs the Windows tests under wine: the test programs that need
# no window, the installer and both installed programs on Xvfb.
windows: deps
	qt=$$(scripts/build-qt-mingw) && \
	  cmake --preset windows -DCMAKE_PREFIX_PATH="$$qt"
	cmake --build --preset windows -j $(JOBS)

test-windows: windows
	$(NETNS) scripts/wine-session ctest --preset windows -j $(JOBS)
