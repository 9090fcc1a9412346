# The two commands of the README. Both install what they need first.
JOBS ?= $(shell nproc)
STAGES := build/stage-times.txt
STAGE = @scripts/run-stage $(STAGES)

.PHONY: run test deps layering build-release build-dev build-tsan fuzz install package build-installable

run: deps build-release
	./build/release/tessary

# Each stage's wall time is printed at the end. Besides the tests, the stages guard `make run`: every header
# compiles on its own (so no unity batch hides a missing include), and the release build compiles the
# translation units the dev build compiled. No test is run a second time: a test that fails under load waits
# for the wrong thing, and is mended there.
test:
	@mkdir -p build && rm -f $(STAGES)
	$(STAGE) "packages" scripts/install-deps
	$(STAGE) "layering check" scripts/check-layering
	$(STAGE) "dev configure" cmake --preset dev
	$(STAGE) "dev build" cmake --build --preset dev -j $(JOBS)
	$(STAGE) "header check" scripts/check-headers build/dev $(JOBS)
	$(STAGE) "release configure" cmake --preset release
	$(STAGE) "release units" scripts/check-release-units build/dev build/release tessary tessary-gguf-worker
	$(STAGE) "dev tests" ctest --preset dev -j $(JOBS)
	$(STAGE) "install check" scripts/check-install build/dev
	$(STAGE) "tsan configure" cmake --preset tsan
	$(STAGE) "tsan build" cmake --build --preset tsan -j $(JOBS)
	$(STAGE) "tsan tests" ctest --preset tsan -j $(JOBS)
	@echo "Stage times:" && cat $(STAGES)

deps:
	scripts/install-deps

layering:
	scripts/check-layering

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The release build installed under PREFIX (DESTDIR is honoured), and its Debian package in build/release.
PREFIX ?= /usr/local
install: deps build-installable
	cmake --install build/release --prefix $(PREFIX)

package: deps build-installable
	cd build/release && cpack -G DEB

build-installable:
	cmake --preset release
	cmake --build build/release -j $(JOBS) --target tessary tessary_icons

build-dev:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

build-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)

# The model file readers under libFuzzer (clang, AddressSanitizer and UndefinedBehaviorSanitizer), each for
# FUZZ_SECONDS from a small valid seed. Not part of `make test`.
FUZZ_SECONDS ?= 180
FUZZERS := build/fuzz/src/Inference/fuzz

fuzz: deps
	CC=clang CXX=clang++ cmake -B build/fuzz -G Ninja -DTESSARY_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTESSARY_SANITIZERS=address,undefined \
		-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build build/fuzz -j $(JOBS) --target GGUFFileFuzzer SafetensorsFileFuzzer BpeTokenizerFuzzer \
		QwenConfigFuzzer
	src/Inference/fuzz/make_seeds.py build/fuzz/corpus/gguf build/fuzz/corpus/safetensors \
		build/fuzz/corpus/tokenizer build/fuzz/corpus/config
	$(FUZZERS)/GGUFFileFuzzer -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ build/fuzz/corpus/gguf
	$(FUZZERS)/SafetensorsFileFuzzer -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ \
		build/fuzz/corpus/safetensors
	$(FUZZERS)/BpeTokenizerFuzzer -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ \
		build/fuzz/corpus/tokenizer
	$(FUZZERS)/QwenConfigFuzzer -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ build/fuzz/corpus/config
