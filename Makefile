# The two commands of the README. Both install what they need first.
JOBS ?= $(shell nproc)

.PHONY: run test deps layering build-release build-dev build-tsan

run: deps build-release
	./build/release/tessary

test: deps layering build-dev
	ctest --preset dev -j $(JOBS)
	$(MAKE) build-tsan
	ctest --preset tsan -j $(JOBS)

deps:
	scripts/install-deps

layering:
	scripts/check-layering

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-dev:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

build-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
