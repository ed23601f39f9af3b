# The two set-up commands: `make demo` and `make test`. Everything else is
# reached from them; `make install PREFIX=...` and `make package` ship it.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
PACKAGES := g++ clang cmake make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux \
  dpkg-dev groff-base mandoc clang-format clang-tidy

.PHONY: all deps build test demo install package clean bench screenshots

all: build

# Installs missing Debian packages when run as root; otherwise names the
# exact command to run.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Runs the program on a scratch copy of the samples, so they never change.
demo: build
	rm -rf scratch-demo && cp -r examples scratch-demo
	cd scratch-demo && ../$(BUILD)/kytcfg

# The pictures of docs/screenshots/, drawn by the real program on examples/.
screenshots: build
	mkdir -p docs/screenshots
	for s in main-menu main-configuration troubleshooting; do \
	  $(BUILD)/screenshot examples --screen $$s docs/screenshots/$$s.svg || exit 1; done

# Figures of the real binary beside its peers in interleaved rounds; not a
# test. A quick run: make bench BENCH_ARGS="--idle-seconds 20 --rounds 5"
BENCH_PEERS := dialog whiptail nano
bench: build
	@missing=""; for p in $(BENCH_PEERS); do command -v $$p >/dev/null || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing \
	      || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; }; \
	  else echo "Missing peers:$$missing; their columns stay n/a. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; fi; \
	fi
	cmake --build $(BUILD) -j $(JOBS) --target micro_bench pty_bench
	$(BUILD)/bench/micro_bench
	$(BUILD)/bench/pty_bench --kytcfg $(BUILD)/kytcfg $(BENCH_ARGS)

# DESTDIR, when given, is put in front of PREFIX, as for staged installs.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, $(BUILD)/kytcfg_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD) -j $(JOBS) --target package

# Each libFuzzer target for FUZZ_SECONDS (clang, in build-fuzz); new
# inputs stay in build-fuzz/fuzz/corpus, failing ones in .../artifacts.
FUZZ_SECONDS ?= 300
fuzz: deps
	fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# The unit tests under AddressSanitizer and UBSan, then each fuzz target
# for 30 s (clang, in build-asan). .ci/run calls it after `make test`.
sanitize: deps
	.ci/sanitize

clean:
	rm -rf $(BUILD) scratch-demo
