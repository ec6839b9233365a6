# Top-level entry points. `make run` and `make test` do all the set-up themselves.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-clang test-sanitize check-format bench screenshots package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	scripts/run-demo $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The suite built with clang in a tree of its own, then the hot loops compiled for arm64.
CLANG_BUILD_DIR ?= build-clang
test-clang:
	@scripts/install-deps clang
	cmake -S . -B $(CLANG_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_CXX_COMPILER=clang++ -DTIDEWELL_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD_DIR) -j $(JOBS)
	cd $(CLANG_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	scripts/check-arm64

# The suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the hot loops compiled for arm64: the second compiler and the sanitizers in one build.
SANITIZE_BUILD_DIR ?= build-sanitize
test-sanitize:
	@scripts/install-deps clang
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_CXX_COMPILER=clang++ -DTIDEWELL_SANITIZE=ON -DTIDEWELL_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	scripts/check-arm64

# Every C++ file follows .clang-format (clang-format 14).
check-format:
	@scripts/install-deps format
	scripts/check-format

# The clang build of the converter is timed beside the gcc one.
bench: build
	@scripts/install-deps bench clang
	cmake -S . -B $(CLANG_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_CXX_COMPILER=clang++ -DTIDEWELL_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD_DIR) -j $(JOBS) --target tidewell-convert
	CLANG_BUILD=$(CLANG_BUILD_DIR) scripts/run-benchmarks $(BUILD_DIR)

screenshots: build
	scripts/screenshots $(BUILD_DIR)

package: build
	scripts/package $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
