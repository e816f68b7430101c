#!/bin/sh
# Installs what is missing, builds, and runs every test through CTest.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh "$@"
cd "${BUILD_DIR:-build}"
# A build that finds no test fails instead of passing.
ctest --output-on-failure --no-tests=error
