# Thin wrappers over CMake. `make run` and `make test` set up a fresh Debian machine first.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
TSAN_BUILD ?= build-tsan
DEV_BUILD  ?= build-dev
JOBS       ?= $(shell nproc)
GENERATOR  ?= Ninja
# The sanitizer builds are compiled with clang: the sanitized Debug build in about 60% of
# GCC's time, the ThreadSanitizer build in about 77%. At -O2 without a sanitizer GCC is as
# quick, and the main build keeps the system's compiler. The sources build with either
# (SANITIZER_COMPILER=g++).
SANITIZER_COMPILER ?= clang++-16
# The sanitizers' runtimes name the functions and lines of a report's stacks with it, and match
# the suppressions against them. Named here, so that no other version found on the machine
# stands in for the one install-deps.sh installs (GCC's runtimes take it as well).
SYMBOLIZER ?= /usr/bin/llvm-symbolizer-16
SANITIZER_SETUP = ./scripts/configure.sh $(1) $(SANITIZER_COMPILER) -G $(GENERATOR)

# Each phase says how long it took ("time: ..."); `make test` lists them all at its end.
TIMES = $(abspath $(BUILD))/phase-times.txt
TIMED = $(CURDIR)/scripts/timed.sh $(TIMES)

.PHONY: all deps configure build test times-reset check-format check-unity test-main test-sanitize test-threads dev bench previews gallery run clean

all: build

# Installs what is missing, then names any tool that still is (scripts/check-tools.sh).
deps:
	$(TIMED) packages sh -c './scripts/install-deps.sh && ./scripts/check-tools.sh $(SANITIZER_COMPILER) $(SYMBOLIZER)'

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	$(TIMED) "main build" cmake --build $(BUILD) -j $(JOBS)

test: times-reset check-format check-unity test-main test-sanitize test-threads
	@echo "make test took, phase by phase:" && $(CURDIR)/scripts/timed.sh --list $(TIMES)

times-reset:
	rm -f $(TIMES)

# Every tracked C++ file must match .clang-format; a difference fails the run.
check-format: deps
	$(TIMED) "format check" ./scripts/check-format.sh

# Each target compiles its files in combined units of sixteen, so no two files of a target may
# define one name of their own (anonymous namespace, static, constant, type): the check names
# any such pair before a moved unit border breaks the build in files nobody touched. It
# configures a throwaway build folder and compiles nothing.
check-unity: deps
	$(TIMED) "unity check" ./scripts/unity_names.py . -G $(GENERATOR)

test-main: build
	cd $(BUILD) && $(TIMED) "main tests" ctest --output-on-failure -j $(JOBS)

# The libraries that need no display, built again with AddressSanitizer and
# UndefinedBehaviorSanitizer in Debug (so asserts are checked); any finding fails the run.
# Leaks inside system libraries that live as long as the process (fontconfig) are listed
# in cmake/lsan.supp.
test-sanitize: deps
	$(call SANITIZER_SETUP,$(SAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DBRASTEL_SANITIZE=ON
	$(TIMED) "sanitized build" cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:external_symbolizer_path=$(SYMBOLIZER) \
		LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:external_symbolizer_path=$(SYMBOLIZER) \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:external_symbolizer_path=$(SYMBOLIZER) \
		$(TIMED) "sanitized tests" ctest --output-on-failure -j $(JOBS)

# The threaded parts and their test programs, built again with ThreadSanitizer. Reports
# go to files, so that a finding in a child process (an engine, the scripted engine) fails
# the run as well as one in a test program; so does a message of the runtime itself, which
# scripts/tsan-reports.sh shows apart from the reports.
TSAN_REPORTS = $(abspath $(TSAN_BUILD))/tsan-reports
test-threads: deps
	$(call SANITIZER_SETUP,$(TSAN_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASTEL_TSAN=ON
	$(TIMED) "threads build" cmake --build $(TSAN_BUILD) -j $(JOBS)
	rm -rf $(TSAN_REPORTS) && mkdir -p $(TSAN_REPORTS)
	cd $(TSAN_BUILD) && status=0 && \
		TSAN_OPTIONS="log_path=$(TSAN_REPORTS)/report suppressions=$(CURDIR)/cmake/tsan.supp second_deadlock_stack=1 external_symbolizer_path=$(SYMBOLIZER)" \
		$(TIMED) "threads tests" ctest --output-on-failure -j $(JOBS) || status=$$?; \
		$(CURDIR)/scripts/tsan-reports.sh $(TSAN_REPORTS) && exit $$status

# A folder to work in: Debug (full debug information, asserts checked), each file compiled on
# its own, so that a debugger sees every variable and a change recompiles its file alone.
dev: deps
	cmake -S . -B $(DEV_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF
	cmake --build $(DEV_BUILD) -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench

# Contact sheets of the generated meshes in $(BUILD)/previews/ (headless GL).
previews: configure
	cmake --build $(BUILD) -j $(JOBS) --target previews

# Contact sheets of the widget library's looks in $(BUILD)/gallery/ (offscreen).
gallery: configure
	cmake --build $(BUILD) -j $(JOBS) --target gallery

run: build
	./scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(DEV_BUILD)
