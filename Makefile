# The porcelain. `make play` and `make test` work on a fresh machine.
HOST ?= 127.0.0.1
PORT ?= 8080
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

.PHONY: setup build asan web play desktop sim test bench web-size screenshots crash-test soak fuzz clean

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
	./build/native/apps/zorv/zorv

sim: build
	./build/native/apps/zorv-sim/zorv-sim $(ARGS)

test: build
	@cd build/native && ctest --output-on-failure -j $(JOBS)
	@if [ "$$CI" = "true" ]; then \
		$(MAKE) --no-print-directory asan && cd build/asan && ctest --output-on-failure -j $(JOBS) -E benchmarks_run_once; \
	fi

bench: build
	./build/native/bench/zorv_bench

web-size: web
	@python3 tools/web_size.py build/web/site

clean:
	rm -rf build
