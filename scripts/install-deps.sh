#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, test and package the tools, and the
# packages named as arguments (scripts/fuzz.sh names clang and its libFuzzer runtime).
set -e
missing=""
# dpkg-dev and file let `cpack -G DEB` work out the package's dependencies; groff-base and man-db
# check the man pages; ffmpeg (ffprobe) and mkvtoolnix (mkvmerge) read cut multi-language pairs back;
# python3 runs the model that cut PGS streams are checked against.
for pkg in cmake g++ make qtbase5-dev dpkg-dev file groff-base man-db ffmpeg mkvtoolnix python3 "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
    echo "installing:$missing"
    if [ "$(id -u)" -ne 0 ]; then
        echo "run as root (or install these packages yourself):$missing" >&2
        exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
fi
