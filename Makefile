# Thin wrapper over CMake: `make run` builds and starts de91, `make test` builds and runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run screens test test-asan clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/de91

# Shows one page of a system screen file in the terminal and runs its handler (Ctrl-C ends):
# make screens FILE=MASCRN1.S91 PAGE=2 MODE=menu   (MODE: menu, list, fields or prompt)
FILE ?= MASCRN1.S91
PAGE ?= 2
MODE ?= menu
screens: build
	DE91_DRIVE_C=$(abspath $(BUILD))/data $(BUILD)/tests/de91_screen_driver $(FILE) $(PAGE) $(MODE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	cmake -S . -B $(BUILD_ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDE91_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) -L unit

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
