# Two commands: `make run` builds and starts the program, `make test` builds and runs every test.
PRESET ?= release
BUILD  ?= build
PREFIX ?= /usr/local
ARGS   ?=

.PHONY: all setup configure build run test asan tsan pictures bench install clean web serve

all: build

setup:
	@bash scripts/setup test

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# The program alone, with the packages of `scripts/setup run`: a build folder made here has no
# tests, benchmarks or PNG output; one that the other targets made keeps its options.
run:
	@bash scripts/setup run
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset $(PRESET) -DTENPAKU_PNG=OFF \
	  -DTENPAKU_TESTS=OFF -DTENPAKU_BENCHMARKS=OFF >/dev/null
	@cmake --build --preset $(PRESET) --target tenpaku -- --quiet
	@./$(BUILD)/tenpaku $(ARGS)

test: build
	@ctest --preset $(PRESET)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan BUILD=build-asan

tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan BUILD=build-tsan

# The gallery's pictures as the screens' reference pictures, after a change to a screen made on
# purpose.
pictures:
	@PRESET=$(PRESET) bash scripts/update-pictures

# The program in the browser: the page in build-web/site/ (Debian's emscripten), served locally.
web:
	@bash scripts/setup web
	@bash scripts/build-web build-web

serve: web
	@echo "TENPAKU in the browser: http://127.0.0.1:8000/ (Ctrl+C stops the server)"
	@python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-debug build-asan build-tsan build-web
