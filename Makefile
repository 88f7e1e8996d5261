# The set-up commands: `make run`, `make test`, `make bench`, `make package`, `make lint` and
# `make format`. Each installs what it needs and is missing first (`make run` only what
# building and running need).
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local

.PHONY: all deps configure build run test bench install package lint format clean

all: build

deps:
	@sh scripts/install-deps.sh run

# A new build folder leaves out the tests and benchmarks, whose libraries `make run` does not
# install; `make test` and `make bench` switch them on.
configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DSCRIVLET_TESTS=OFF) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "No display found, so the Scrivlet window cannot open here; convert from the shell instead: $(BUILD)/scrivlet-convert notes.txt -o notes.htm" >&2; \
	  exit 1; \
	fi
	@$(BUILD)/scrivlet

# The Release build's tests and the lint, then one sanitizer build that runs the suites again
# and the fuzz targets (scripts/test.sh).
test:
	@sh scripts/install-deps.sh test
	@BUILD=$(BUILD) ASAN_BUILD=$(ASAN_BUILD) PREFIX=$(PREFIX) sh scripts/test.sh

bench:
	@sh scripts/install-deps.sh bench
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DSCRIVLET_TESTS=ON >/dev/null
	@cmake --build $(BUILD) --target core_bench $$(cmake --build $(BUILD) --target help | grep -q gui_bench && echo gui_bench)
	@$(BUILD)/bench/core_bench
	@if [ -x $(BUILD)/bench/gui_bench ]; then QT_QPA_PLATFORM=offscreen $(BUILD)/bench/gui_bench; fi

install: build
	@cmake --install $(BUILD)

# The Debian package, from the same install rules, into the build folder.
package: build
	@sh scripts/install-deps.sh package
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/scrivlet_*.deb

# The naming dialects and checks of .clang-tidy, over the programs' own sources.
lint:
	@sh scripts/install-deps.sh lint
	@sh scripts/lint.sh $(BUILD)

format:
	@sh scripts/install-deps.sh lint
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
