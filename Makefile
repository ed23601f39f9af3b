# SPDX-License-Identifier: MIT
# The two set-up commands: `make demo` and `make test`. Everything else is
# reached from them; `make install PREFIX=...` and `make package` ship it.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# What the program alone needs: `make demo`, `make install`, `make package`.
PROGRAM_PACKAGES := g++ cmake
# What every test, check and benchmark needs besides: `make build`, `make test`.
TEST_PACKAGES := $(PROGRAM_PACKAGES) pkg-config python3 bash-completion zsh fish libncurses-dev ncurses-term clang make libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux strace locales \
  dpkg-dev groff-base mandoc man-db clang-format clang-tidy lintian devscripts

.PHONY: all deps build test demo install uninstall package package-as-owner clean bench \
  screenshots fuzz sanitize program-packages test-packages program program-deps

all: build

# Sets the shell variable `missing` to those of the packages $(1) that are
# not installed.
find_missing = missing=""; for p in $(1); do \
  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
  done

# Says which packages are missing and the command that installs them, and
# fails; for the recipes below.
name_missing = echo "Missing packages:$$missing. Install them with:"; \
  echo "  $$([ "$$(id -u)" = 0 ] || echo 'sudo ')apt-get install$$missing"; exit 1

# Stops when one of the packages $(1) is missing, naming the command that
# installs them. Installs nothing: only `make deps` and `make demo` do.
check_packages = @$(call find_missing,$(1)); if [ -n "$$missing" ]; then $(name_missing); fi

# Installs every missing package of $(1) when run as root, saying which;
# otherwise names the exact command to run, and stops.
install_packages = @$(call find_missing,$(1)); \
  if [ -n "$$missing" ]; then \
    if [ "$$(id -u)" = 0 ]; then \
      echo "Installing:$$missing"; \
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
    else $(name_missing); fi; \
  fi

# What the tests need (`make test`, `make sanitize`, `make fuzz`).
deps:
	$(call install_packages,$(TEST_PACKAGES))

# What the program alone needs (`make demo`).
program-deps:
	$(call install_packages,$(PROGRAM_PACKAGES))

program-packages:
	$(call check_packages,$(PROGRAM_PACKAGES))

test-packages:
	$(call check_packages,$(TEST_PACKAGES))

# Everything: the program, its tools, the tests and the benchmarks. Tests
# and benchmarks are turned on here, since `make demo` may have made the
# build folder without them.
define build_everything
cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DKYTCFG_BENCH=ON $(CMAKE_FLAGS)
cmake --build $(BUILD) -j $(JOBS)
endef

build: test-packages
	$(build_everything)

# The one command that installs what it needs (CI runs it on a fresh machine).
test: deps
	$(build_everything)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The program alone. A new build folder is made without tests and
# benchmarks, so that PROGRAM_PACKAGES suffice; one that exists is kept as
# it is, so that its tests stay on.
PROGRAM_ONLY := -DBUILD_TESTING=OFF -DKYTCFG_BENCH=OFF
define build_program
cmake -S . -B $(BUILD) $$([ -f $(BUILD)/CMakeCache.txt ] || echo $(PROGRAM_ONLY)) $(CMAKE_FLAGS)
cmake --build $(BUILD) -j $(JOBS) --target kytcfg
endef
program: program-packages
	$(build_program)

# Runs the program on a scratch copy of the samples, so they never change.
# Like `make test`, it first installs what it needs when run as root.
demo: program-deps
	$(build_program)
	rm -rf scratch-demo && cp -r examples scratch-demo
	cd scratch-demo && $(abspath $(BUILD))/kytcfg

# The pictures of docs/screenshots/, drawn by the real program on examples/:
# on 16 colours, and the main menu on 8 colours and without colour.
screenshots: build
	mkdir -p docs/screenshots
	for s in main-menu main-configuration troubleshooting; do \
	  $(BUILD)/screenshot examples --screen $$s docs/screenshots/$$s.svg || exit 1; done
	$(BUILD)/screenshot --look 8 examples --screen main-menu docs/screenshots/main-menu-8-colours.svg
	$(BUILD)/screenshot --look none examples --screen main-menu docs/screenshots/main-menu-no-colour.svg

# Figures of the real binary beside the floor (a program made from its own
# bytes that only writes them) and its peers in interleaved rounds; not a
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
	cmake --build $(BUILD) -j $(JOBS) --target micro_bench pty_bench command_bench
	$(BUILD)/bench/micro_bench
	$(BUILD)/bench/command_bench $(BUILD)/kytcfg
	$(BUILD)/bench/pty_bench --kytcfg $(BUILD)/kytcfg $(BENCH_ARGS)

# Root never builds in a tree of another user's: run as root there, the
# build steps run as the tree's owner (setpriv, from util-linux), so that
# no file of root's is left in their build folder.
TREE_UID := $(shell stat -c %u .)
TREE_GID := $(shell stat -c %g .)
as_owner := $(if $(filter-out 0,$(TREE_UID)),$(if $(filter 0,$(shell id -u)),\
  setpriv --reuid=$(TREE_UID) --regid=$(TREE_GID) --clear-groups --reset-env --))

# The program is built (as the tree's owner), then installed; the files
# installed are listed in $(BUILD)/install_manifest.txt, which is handed
# back to the owner. A PREFIX outside your home (the default /usr/local)
# needs root: sudo make install. DESTDIR, when given, is put in front of
# PREFIX, as for staged installs.
install:
	$(as_owner) $(MAKE) program BUILD="$(BUILD)" CMAKE_FLAGS="$(CMAKE_FLAGS)"
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	chown --reference=$(BUILD) $(BUILD)/install_manifest.txt

# Removes each file $(BUILD)/install_manifest.txt lists, and the folders
# of kytcfg's own it leaves empty. PREFIX (and DESTDIR), when given, say
# which install to remove: the same files below that prefix; without them,
# the last install from $(BUILD) goes.
uninstall:
	cmake -DMANIFEST=$(BUILD)/install_manifest.txt \
	  $(if $(filter-out file,$(origin PREFIX))$(DESTDIR),-DPREFIX="$(DESTDIR)$(PREFIX)") -P cmake/uninstall.cmake

# The Debian package, $(PACKAGE_BUILD)/kytcfg_<version>_<arch>.deb, built
# in a folder of its own with the flags of dpkg-buildflags (all hardening
# on) and the shared C++ run time, which Debian's packages share. Without
# dpkg-dev the project's own hardening flags stand in, and the package
# names its run-time packages itself (cmake/packaging.cmake).
PACKAGE_BUILD ?= $(BUILD)-package
package:
	$(as_owner) $(MAKE) package-as-owner PACKAGE_BUILD="$(PACKAGE_BUILD)" CMAKE_FLAGS="$(CMAKE_FLAGS)"

package-as-owner: program-packages
	@if command -v dpkg-buildflags >/dev/null; then \
	  eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"; \
	  set -x; cmake -S . -B "$(PACKAGE_BUILD)" -DCMAKE_BUILD_TYPE=None -DKYTCFG_HARDENING=OFF \
	    -DCMAKE_CXX_FLAGS="$$CPPFLAGS $$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS" \
	    -DKYTCFG_STATIC_RUNTIME=OFF $(PROGRAM_ONLY) $(CMAKE_FLAGS); \
	else \
	  echo "dpkg-buildflags (dpkg-dev) is missing: the project's own hardening flags stand in"; \
	  set -x; cmake -S . -B "$(PACKAGE_BUILD)" -DKYTCFG_STATIC_RUNTIME=OFF $(PROGRAM_ONLY) $(CMAKE_FLAGS); \
	fi
	cmake --build "$(PACKAGE_BUILD)" -j $(JOBS) --target kytcfg
	cd "$(PACKAGE_BUILD)" && cpack -G DEB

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
	rm -rf $(BUILD) $(PACKAGE_BUILD) scratch-demo
