# The README's commands. Every test, and every run of the programs, happens
# inside a private network namespace (scripts/netns).
JOBS ?= $(shell nproc)
NETNS := scripts/netns

.PHONY: deps build build-asan test test-default test-asan run run-manager clean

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

run: build
	$(NETNS) build/default/config/discovery/OrvalisConfig

run-manager: build
	$(NETNS) build/default/manager/OrvalisManager

clean:
	rm -rf build
