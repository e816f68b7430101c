#!/bin/sh
# Configures and builds into ${BUILD_DIR:-build}; extra arguments go to cmake.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
