# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local

.PHONY: all deps configure build run test bench install clean

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "No display found, so the Scrivlet window cannot open here; convert from the shell instead: $(BUILD)/scrivlet-convert notes.txt -o notes.htm" >&2; \
	  exit 1; \
	fi
	@$(BUILD)/scrivlet

test: build
	@ctest --test-dir $(BUILD) --output-on-failure
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSCRIVLET_CORE_ONLY=ON -DSCRIVLET_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure

bench: configure
	@cmake --build $(BUILD) --target core_bench $$(cmake --build $(BUILD) --target help | grep -q gui_bench && echo gui_bench)
	@$(BUILD)/bench/core_bench
	@if [ -x $(BUILD)/bench/gui_bench ]; then QT_QPA_PLATFORM=offscreen $(BUILD)/bench/gui_bench; fi

install: build
	@cmake --install $(BUILD)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
