# Two commands do all set-up on a fresh Debian 12 machine:
#   make play   install what is missing, build, make the game data, start the game
#   make test   the same set-up, then every test
# Also: make bench (speed measurements), make soak (the long run), make sheets
# (pictures for review), make stage-review (a picture of every built-in stage
# with its hint and notes, and a table of every stage's stars, shortest
# solution and proven ideas).

PACKAGES := build-essential cmake pkg-config libgtest-dev libgmock-dev \
  libbenchmark-dev libsdl2-dev libfltk1.3-dev fluid libfreetype-dev \
  fonts-ipafont-mincho fonts-ipafont-gothic libvorbis-dev libpng-dev \
  xvfb xauth openbox libxtst-dev clang-format
JOBS := $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps play test bench soak sheets stage-review build-release build-test test-tsan format clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

# Lays every C and C++ file out as .clang-format says; make test fails on a
# file it would change.
format: deps
	cmake -DSOURCE_DIR=$(CURDIR) -DFIX=ON -P cmake/check_format.cmake

build-release: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBRIMAX_TESTS=OFF
	cmake --build build/release -j $(JOBS)

play: build-release
	cd build/release && ./brimax

# The checked builds compile at -O1 with line tables: half the build time of
# -O2 with full debug information, and sanitizer reports still name lines.
# (The test programs' own files compile at -O0: see tests/CMakeLists.txt.)
CHECKED_FLAGS := -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_C_FLAGS="-O1 -g1"

# The stage lab's searches (the proofs and the wrong routes' ends of
# test_stagelab) are most of the test time and gain nothing from the
# sanitizers, which make them several times slower: they run the test
# program of an optimised build of their own, build/search (only that
# program and the data it searches on are built there). The checked
# build's ctest runs them from there, with every other test.
SEARCH_FLAGS := -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1"

build-test: deps
	cmake -S . -B build/test $(CHECKED_FLAGS) -DBRIMAX_SANITIZE=ON -DBRIMAX_SEARCH_BUILD=$(CURDIR)/build/search
	cmake --build build/test -j $(JOBS)
	cmake -S . -B build/search $(SEARCH_FLAGS)
	cmake --build build/search -j $(JOBS) --target test_stagelab

# The tests that need an X display get one (Xvfb when there is none), and
# fail rather than skip when they cannot reach it (BRIMAX_NEED_DISPLAY); so
# do the tests of the programs and game data built here, should any be
# missing (BRIMAX_NEED_DATA). CTest shows any other skip as skipped.
test: build-test test-tsan
	cd build/test && export BRIMAX_NEED_DISPLAY=1 BRIMAX_NEED_DATA=1; \
	  if [ -z "$$DISPLAY" ]; then xvfb-run -a ctest --output-on-failure --timeout 900 -j $(JOBS); \
	  else ctest --output-on-failure --timeout 900 -j $(JOBS); fi

# The sound and music units share state with the sound thread: their tests
# run once more under ThreadSanitizer, needing what make test's run needs.
# The table of damaged decoders is left out by name: its cases are forked
# processes, which the thread checker's own thread rules out (the checked
# build runs it). A program whose run skipped tests ends with status 77.
TSAN_TESTS := test_media_sound test_media_music
TSAN_LEFT_OUT := Seeded/DamagedDecoderTable.*
test-tsan: deps
	cmake -S . -B build/tsan $(CHECKED_FLAGS) -DBRIMAX_TSAN=ON
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	cd build/tsan && for t in $(TSAN_TESTS); do \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BRIMAX_SOURCE_DIR=$(CURDIR) BRIMAX_BINARY_DIR=$(CURDIR)/build/tsan \
	  BRIMAX_NEED_DISPLAY=1 BRIMAX_NEED_DATA=1 \
	  TSAN_OPTIONS=halt_on_error=1 ./$$t --gtest_brief=1 --gtest_filter='-$(TSAN_LEFT_OUT)'; status=$$?; \
	  [ $$status = 0 ] || [ $$status = 77 ] || exit 1; done

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBRIMAX_TESTS=OFF -DBRIMAX_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@failed=; for b in build/bench/bench_*; do [ -x "$$b" ] || continue; \
	  $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || failed="$$failed $$b"; done; \
	  if [ -n "$$failed" ]; then echo "Failed:$$failed"; exit 1; fi

# The long run: the game headless on the test clock, a million frames of the
# attract mode left alone and, at the same time, a million frames of random
# keys; memory every 50000 frames. Each run fails when it did not show what
# it is there for (the attract mode: all six demonstration plays; the keys:
# stages cleared and stage starts played on their routes) or runs past its
# time limit (300 s and a second per 400 frames; a minute without a frame
# ends it at once). Twice at once: in the checked build
# (sanitizers on; it judges the heap in use) and in the release build (it
# judges the process's own resident memory as well). The address checker's quarantine of
# freed memory is kept at 1 MB: at its usual 256 MB it fills over the run and
# would hide the game's own memory curve.
SOAK_FRAMES := 1000000
SOAK_RUN = export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=quarantine_size_mb=1; \
  ./brimax_soak attract $(SOAK_FRAMES) > soak_attract.log 2>&1 & attract=$$!; \
  ./brimax_soak keys $(SOAK_FRAMES) > soak_keys.log 2>&1; keys=$$?; \
  wait $$attract; attract=$$?; [ $$attract = 0 ] && [ $$keys = 0 ]
soak: deps
	cmake -S . -B build/test $(CHECKED_FLAGS) -DBRIMAX_SANITIZE=ON -DBRIMAX_SOAK=ON
	cmake --build build/test -j $(JOBS) --target brimax_soak gamedata
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBRIMAX_TESTS=OFF -DBRIMAX_BENCH=ON -DBRIMAX_SOAK=ON
	cmake --build build/bench -j $(JOBS) --target brimax_soak gamedata
	@(cd build/bench && $(SOAK_RUN)) & release=$$!; (cd build/test && $(SOAK_RUN)); checked=$$?; \
	  wait $$release; release=$$?; \
	  for b in test bench; do cat build/$$b/soak_attract.log build/$$b/soak_keys.log; done; \
	  [ $$checked = 0 ] && [ $$release = 0 ]

sheets: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBRIMAX_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target sheets
	@echo "Review pictures of every sheet: build/release/sheets/"

# The table takes the proofs that the last `make test` proved (their records
# in build/search, of the same rules) as proven, and searches the others
# itself, JOBS searches at a time (make stage-review JOBS=2); then stage 22,
# too large for make test, is searched for a freeze at a lift's controls.
stage-review: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBRIMAX_TESTS=OFF \
	  -DBRIMAX_PROOF_RECORDS=$(CURDIR)/build/search/proof-records -DBRIMAX_REVIEW_JOBS=$(JOBS)
	cmake --build build/release -j $(JOBS) --target stage-review
	@echo "Review pictures of every stage and their table (stages.md): build/release/stage-review/"

clean:
	rm -rf build
