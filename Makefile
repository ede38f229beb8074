# The porcelain. `make play` and `make test` work on a fresh machine.
HOST ?= 127.0.0.1
PORT ?= 8080
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

FUZZ_SECONDS ?= 600
FUZZ_TARGETS := fuzz_scene_loader fuzz_prefs_reader fuzz_remote_values fuzz_save_data fuzz_sim_script

.PHONY: setup build asan web play desktop sim test bench web-size screenshots crash-test soak fuzz clean content

setup:
	@bash tools/setup.sh

build: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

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

# The browser tests run on the page `make web` builds.
test: build web
	@cd build/native && ctest --output-on-failure -j $(JOBS)
	@if [ "$$CI" = "true" ]; then \
		$(MAKE) --no-print-directory asan && (cd build/asan && ctest --output-on-failure -j $(JOBS) -E 'benchmarks_run_once|web_|Shipped_Levels') \
		&& $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30; \
	fi

screenshots: build web
	bash tools/screenshots.sh build/screenshots

crash-test: build
	python3 tools/crash_test.py build/native/apps/zorv-sim/zorv-sim --runs 500

soak: build
	python3 tools/soak.py build/native/apps/zorv-sim/zorv-sim --levels 1000

bench: build
	./build/native/bench/zorv_bench

# Every generated scene and prefab under content/, from its generator (tools/make_content.py).
content:
	@python3 tools/make_content.py

web-size: web
	@python3 tools/web_size.py build/web/site

# Each target runs FUZZ_SECONDS on a scratch corpus seeded from tests/fuzz/corpus/<target>.
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_all
	@for t in $(FUZZ_TARGETS); do \
		scratch=$$(mktemp -d); \
		echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
		./build/fuzz/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
			$$scratch tests/fuzz/corpus/$$t > $$scratch.log 2>&1 || { tail -n 40 $$scratch.log; exit 1; }; \
		tail -n 1 $$scratch.log; rm -rf $$scratch $$scratch.log; \
	done

clean:
	rm -rf build
