# The porcelain. `make play` and `make test` work on a fresh machine.
HOST ?= 127.0.0.1
PORT ?= 8080
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

FUZZ_SECONDS ?= 600
FUZZ_TARGETS := fuzz_scene_loader fuzz_prefs_reader fuzz_remote_values fuzz_save_data fuzz_sim_script fuzz_font_loader
# What the sanitizer run (CI=true make test) leaves out, and why. Each of them runs in the plain build's tests,
# which make test runs first (the sanitizer_exclusions test checks that every entry names one there):
#   format                        the format check: it reads the sources and runs none of them
#   web_*                         the browser tests: they test the page (WebAssembly in Chromium), not this build
#   scenario_worn_items_show      every worn item's pixels, and the instanced drawing's pixel test: the offscreen
#   Instanced_Draw.*              renders' GL driver brings LeakSanitizer down, and they check art, not memory
#   Shipped_Levels.The_Bot_...    the bot's walk through every level with every finish set, and the balance of
#   content_balance               the shipped levels: they check levels, for many minutes under the sanitizers
#   soak_quick_memory             the heap level by level: the sanitizers' allocator is not the heap it counts, and
#                                 its 64 levels take minutes under them (soak_quick_restarts runs there)
# The leak check alone is off for the desktop tests in a virtual display (desktop_saves_on_sigterm_and_sigint,
# desktop_designer_level): the window's GL driver leaves allocations LeakSanitizer cannot name
# (tests/scenarios/CMakeLists.txt).
SANITIZER_EXCLUDE := ^format$$|web_|^scenario_worn_items_show$$|^Instanced_Draw\.|Shipped_Levels.The_Bot_Completes_Every_Level_With_Every_Finish_Set|^content_balance$$|^soak_quick_memory$$

.PHONY: setup build asan web play desktop sim test bench web-figures icons web-size screenshots shop-screenshots crash-test soak fuzz fuzz-run fuzz-corpus clean content lab

setup:
	@bash tools/setup.sh

build: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

# The checked build (clang): the tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

web: setup
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

play: web
	@echo "Zorv: http://$(HOST):$(PORT)/  (HOST=0.0.0.0 make play to open it from a phone on this network)"
	@python3 tools/serve.py --host $(HOST) --port $(PORT) build/web/site

desktop: build
	./build/native/apps/zorv/zorv $(ARGS)

sim: build
	./build/native/apps/zorv-sim/zorv-sim $(ARGS)

# The browser tests run on the page `make web` builds. With CI=true the checked build runs the suite under the
# sanitizers and each fuzz target for 30 s.
test: build web
	@cd build/native && ctest --output-on-failure -j $(JOBS)
	@if [ "$$CI" = "true" ]; then \
		$(MAKE) --no-print-directory asan && (cd build/asan && ctest --output-on-failure -j $(JOBS) -E '$(SANITIZER_EXCLUDE)') \
		&& $(MAKE) --no-print-directory fuzz-run FUZZ_SECONDS=30; \
	fi

screenshots: build web
	bash tools/screenshots.sh build/screenshots

# The README's phone screenshots of the shops and the unlock screen (docs/).
shop-screenshots: web
	node tests/web/shop_screenshots.mjs build/web/site docs

crash-test: build
	python3 tools/crash_test.py build/native/apps/zorv-sim/zorv-sim --runs 500

# 1,000 levels in one process (its memory level by level), then 300 restarting every 50 (the store across restarts).
soak: build
	python3 tools/soak.py build/native/apps/zorv-sim/zorv-sim --levels 1000 --restart 0
	python3 tools/soak.py build/native/apps/zorv-sim/zorv-sim --levels 300 --restart 50

# Then the page in headless Chromium: its start, its frames, play and Lighthouse's mobile audit (simulated
# and with a real 4x CPU slowdown), each writing its figures to build/bench; the READMEs' web figures are
# then written from them (tools/web_figures.py; `make web-figures` alone rewrites them from the last runs).
bench: build web
	./build/native/bench/zorv_bench
	python3 bench/bot_run_bench.py build/native/apps/zorv-sim/zorv-sim
	node bench/web_start_bench.mjs build/web/site
	node bench/web_frame_bench.mjs build/web/site
	node bench/web_play_bench.mjs build/web/site
	node bench/web_lighthouse.mjs build/web/site
	python3 tools/web_size.py build/web/site
	python3 tools/web_figures.py

web-figures:
	python3 tools/web_figures.py

# Every generated scene and prefab under content/, from its generator (tools/make_content.py): tells what it
# regenerated and what changed since the last commit, then builds and runs the content checks (every name
# resolves, every level loads and finishes, no coplanar tops, the catalogue, the sounds, the balance) and stops
# at the first fault with the file, the key and what to do.
content:
	@cmake --preset native >/dev/null
	@python3 tools/make_content.py --build build/native --jobs $(JOBS)

# The level and economy lab: every level of every list with every finish set, LAB_PLAYS plays at each skill of
# the player model, JOBS at a time; writes build/lab/index.html and build/lab/lab.json. EVENTS=build/events (a
# file or a folder of analytics lines) adds the real players; BASE=saved/lab.json compares with an earlier run.
LAB_PLAYS ?= 4
lab: build
	@python3 tools/lab/lab.py --sim build/native/apps/zorv-sim/zorv-sim --plays $(LAB_PLAYS) --jobs $(JOBS) \
		--out build/lab $(if $(EVENTS),--events $(EVENTS)) $(if $(BASE),--base $(BASE))

# The shop's item icons drawn from the giant's pieces into content/shop/item_icons.png (`make content` does it
# too); it needs an offscreen renderer (EGL).
icons: build
	./build/native/tools/item_icons/item_icons content

# The page's files as served (raw, gzip, Brotli) against its budgets; the reading goes to build/bench/web_size.json.
web-size: web
	@python3 tools/web_size.py build/web/site

# Each target runs FUZZ_SECONDS on a scratch corpus seeded from tests/fuzz/corpus/<target>, JOBS targets at a time.
fuzz: asan
	@$(MAKE) --no-print-directory fuzz-run

fuzz-run:
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I{} bash tools/fuzz_one.sh build/asan/tests/fuzz/{} \
		tests/fuzz/corpus/{} $(FUZZ_SECONDS)

# Grows the kept corpora: each target runs FUZZ_SECONDS, and the inputs that reach code the kept ones do
# not are added to tests/fuzz/corpus/<target> (commit them).
fuzz-corpus: asan
	@for t in $(FUZZ_TARGETS); do \
		scratch=$$(mktemp -d); \
		echo "fuzz-corpus: $$t for $(FUZZ_SECONDS) s"; \
		./build/asan/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
			$$scratch tests/fuzz/corpus/$$t > $$scratch.log 2>&1 || { tail -n 40 $$scratch.log; exit 1; }; \
		./build/asan/tests/fuzz/$$t -merge=1 -use_counters=0 -max_len=65536 tests/fuzz/corpus/$$t $$scratch >> $$scratch.log 2>&1 \
			|| { tail -n 40 $$scratch.log; exit 1; }; \
		echo "fuzz-corpus: $$t keeps $$(ls tests/fuzz/corpus/$$t | wc -l) inputs"; \
		rm -rf $$scratch $$scratch.log; \
	done

clean:
	rm -rf build
