# Thin wrapper over CMake: `make run` installs what the build lacks, builds de91 and starts it;
# `make test` builds and runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run screens test test-asan clean bench

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The install step of `make run` (INSTALL_FLAGS=--dry-run names what it would install).
INSTALL_FLAGS ?=

# Only the program, its data files (and the compilers behind them) and its PDF printer.
run:
	tools/setup/install-packages.sh run $(INSTALL_FLAGS)
	$(MAKE) $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target de91_program
	$(BUILD)/de91

# Shows one page of a system screen file in the terminal and runs its handler (Ctrl-C ends):
# make screens FILE=MASCRN1.S91 PAGE=2 MODE=menu   (MODE: menu, list, fields or prompt)
FILE ?= MASCRN1.S91
PAGE ?= 2
MODE ?= menu
screens: build
	DE91_DRIVE_C=$(abspath $(BUILD))/data $(BUILD)/tests/de91_screen_driver $(FILE) $(PAGE) $(MODE)

test:
	tools/setup/install-packages.sh test $(INSTALL_FLAGS)
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) test-fuzz

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	cmake -S . -B $(BUILD_ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDE91_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) -L unit

# The keystroke monkey, long run: MONKEY_KEYS seeded random keys through the whole program under
# the sanitizers, in sessions of MONKEY_SESSION keys from seed MONKEY_SEED on.
.PHONY: monkey
MONKEY_SEED    ?= 1
MONKEY_KEYS    ?= 200000
MONKEY_SESSION ?= 5000
monkey:
	cmake -S . -B $(BUILD_ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDE91_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS) --target de91_monkey
	$(BUILD_ASAN)/tests/de91_monkey --seed $(MONKEY_SEED) --keys $(MONKEY_KEYS) --session $(MONKEY_SESSION) \
	  --save $(BUILD_ASAN)

# Fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), one per reader
# of outside bytes: `make fuzz` runs each for FUZZ_SECONDS, `make test-fuzz` each for its corpus and
# FUZZ_RUNS inputs more.
.PHONY: fuzz fuzz-build test-fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS    ?= 2000
fuzz-build:
	cmake -S . -B $(BUILD_FUZZ) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ -DDE91_FUZZ=ON -DDE91_TESTS=OFF \
	  -DDE91_STATIC=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	tests/fuzz/run_fuzz.sh $(BUILD_FUZZ) time $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	tests/fuzz/run_fuzz.sh $(BUILD_FUZZ) runs $(FUZZ_RUNS)

# Instruction counts, bytes to the terminal, memory and times of BENCHMARKS.md (needs valgrind).
bench: build
	bench/measure.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
