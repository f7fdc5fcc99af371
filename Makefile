# Two entry points, each doing its own set-up on a fresh Debian 12 machine:
#   make run   builds everything and opens the desktop window against the local server
#   make test  builds everything and runs every test suite
# and two for a day's work, neither of them building the native programs:
#   make check the static checks (types, lint, formatting, clang-tidy)
#   make unit  the user interface's unit tests
.PHONY: run test check unit deps web native build bench clean install deb release

BUILD_DIR ?= build
PREFIX ?= /usr/local

run:
	@scripts/run-app.sh

test:
	@scripts/test-all.sh

check: deps
	@scripts/check.sh

unit: deps
	@npm run --silent test:unit

deps:
	@scripts/install-deps.sh

web: deps
	npm run --silent build:web

native: web
	cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR)

build: native

# The application folder and its desktop entry under PREFIX (DESTDIR is honoured).
install: native
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the same layout under /usr, written into $(BUILD_DIR).
deb: native
	@scripts/make-deb.sh $(BUILD_DIR)

# A signed update archive and latest.json in $(BUILD_DIR)/releases (see host/README.md).
release: native
	@scripts/make-release.sh --build-dir $(BUILD_DIR) --out $(BUILD_DIR)/releases

bench: build
	@bench/run-all.sh

clean:
	rm -rf $(BUILD_DIR) dist
