#!/bin/sh
# Installs what building needs when it is missing, then configures and builds into
# ${BUILD_DIR:-build}; extra arguments go to cmake.
# TARGETS (optional) names the targets to build, e.g. "vobtrim gopscan".
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh build
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" "$@" >/dev/null
if [ -n "${TARGETS:-}" ]; then
    for target in $TARGETS; do
        cmake --build "$build" -j"$(nproc)" --target "$target"
    done
else
    cmake --build "$build" -j"$(nproc)"
fi
