# Thin wrappers over CMake. `make run` and `make test` set up a fresh Debian machine first.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
GENERATOR  ?= Ninja

.PHONY: all deps configure build test test-main test-sanitize bench previews run clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: test-main test-sanitize

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The libraries that need no display, built again with AddressSanitizer and
# UndefinedBehaviorSanitizer; any finding fails the run. Leaks inside system libraries
# that live as long as the process (fontconfig) are listed in cmake/lsan.supp.
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DBRASTEL_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench

# Contact sheets of the generated meshes in $(BUILD)/previews/ (headless GL).
previews: configure
	cmake --build $(BUILD) -j $(JOBS) --target previews

run: build
	./scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
