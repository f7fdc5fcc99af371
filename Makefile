# Two entry points, each doing its own set-up on a fresh Debian 12 machine:
#   make run   builds everything and opens the desktop window against the local server
#   make test  builds everything and runs every test suite
.PHONY: run test deps web native build bench clean

BUILD_DIR ?= build

run:
	@scripts/run-app.sh

test:
	@scripts/test-all.sh

deps:
	@scripts/install-deps.sh

web: deps
	npm run --silent build:web

native: web
	cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR)

build: native

bench: build
	@scripts/bench.sh

clean:
	rm -rf $(BUILD_DIR) dist
