# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
WINDOWS_BUILD ?= build-windows
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
RELEASE_OUT ?= build-release-out
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run web test test-release test-asan test-web windows test-windows test-fuzz release bench bench-window bench-web format clean

deps:
	bash scripts/install-deps.sh

# Each build is a preset of CMakePresets.json; BUILD and the others only move its folder.
build: deps
	cmake --preset release -B $(BUILD)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/toneria-anchor

# The calculator as one web page: $(WEB_BUILD)/toneria-anchor.html, and $(WEB_BUILD)/app/ to serve.
web: deps
	cmake --preset web -B $(WEB_BUILD)
	cmake --build $(WEB_BUILD) -j$(JOBS)

# The real windows run after the rest and two at a time: their steps wait for pixels within a time
# limit, which a machine busy with every other test at once can miss.
test-release: build
	cd $(BUILD) && ctest --no-tests=error --output-on-failure -j$(JOBS) -LE e2e
	cd $(BUILD) && ctest --no-tests=error --output-on-failure -j2 -L e2e
	cd $(BUILD) && ctest --no-tests=error -C soak -L soak --output-on-failure

test-asan: deps
	cmake --preset asan -B $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --no-tests=error --output-on-failure -LE e2e -j$(JOBS)

# The calculation's tests in WebAssembly, then the page in Chromium, Firefox and WebKitGTK, compared
# pixel for pixel with the replay tool of the desktop build.
test-web: build web
	cd $(WEB_BUILD) && ctest --no-tests=error --output-on-failure
	bash tests/web/run.sh $(WEB_BUILD) $(BUILD)/toneria-replay

# The Windows program, cross-built with mingw-w64; its tests run under Wine.
windows: deps
	cmake --preset windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP >/dev/null

test-windows: windows
	cd $(WINDOWS_BUILD) && ctest --no-tests=error --output-on-failure -j$(JOBS)

# The release folder: the .deb, the zip (signed when the Windows build has a certificate), the page,
# its installable folder, the notes and SHA256SUMS. docs/RELEASING.md has the steps around it.
release: build web windows
	bash scripts/release.sh $(BUILD) $(WEB_BUILD) $(WINDOWS_BUILD) $(RELEASE_OUT)
	bash tests/packaging/release_check.sh $(RELEASE_OUT)

# The parsers of outside data under libFuzzer, each for FUZZ_SECONDS (make test-fuzz FUZZ_SECONDS=3600
# to look longer); docs/TESTING.md says how to keep what they find as a test.
test-fuzz: deps
	cmake --preset fuzz -B $(FUZZ_BUILD) -DTONERIA_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	cd $(FUZZ_BUILD) && ctest --no-tests=error --output-on-failure -L libfuzzer -j$(JOBS)

# The release folder is made from the builds the tests above already made, without signing.
test: test-release test-asan test-web test-windows test-fuzz
	bash scripts/check-layers.sh
	bash scripts/check-format.sh
	shellcheck $$(git ls-files '*.sh')
	python3 scripts/check-links.py
	bash scripts/release.sh $(BUILD) $(WEB_BUILD) $(WINDOWS_BUILD) $(RELEASE_OUT)
	bash tests/packaging/release_check.sh $(RELEASE_OUT)

bench: build
	./$(BUILD)/toneria-bench

# The real window next to bare SDL, Xlib+XShm and xcb programs, at 96, 192 and 288 dpi under Xvfb.
bench-window: build
	bash bench/window/run.sh $(BUILD)

# The page next to bare canvas pages (a compact box, the calculator's own damage drawn by the native
# build), in Chromium and, where they run, Firefox ESR and WebKitGTK.
bench-web: build web
	bash bench/web/run.sh $(WEB_BUILD) $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD) $(FUZZ_BUILD) $(RELEASE_OUT)
