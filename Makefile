# The two set-up commands: `make demo` and `make test`. Everything else is
# reached from them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PACKAGES := g++ clang cmake make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux

.PHONY: all deps build test demo clean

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

clean:
	rm -rf $(BUILD) scratch-demo
