#!/bin/sh
# Installs what is missing, builds, and runs every test through CTest.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh "$@"
cd "${BUILD_DIR:-build}"
ctest --output-on-failure
