#!/bin/sh
# Installs what is missing (the tests also need ffmpeg and mkvtoolnix), builds, and runs every
# test through CTest.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh test
sh scripts/build.sh "$@"
cd "${BUILD_DIR:-build}"
# A build that finds no test fails instead of passing.
ctest --output-on-failure --no-tests=error
