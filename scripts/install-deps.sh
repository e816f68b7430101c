#!/bin/sh
# Installs what a fresh Debian 12 machine lacks for one purpose, and the packages named after it:
#   sh scripts/install-deps.sh build|test|package [PACKAGE...]
# build: compiling both tools (what the demo needs); test: also ffmpeg (ffprobe) and mkvtoolnix
# (mkvmerge), which read cuts back, and python3, which runs the model cut PGS streams are checked
# against; package: also dpkg-dev and file, with which `cpack -G DEB`
# works out the package's dependencies, groff-base and man-db for the man pages, and lintian,
# which checks the .deb. scripts/fuzz.sh names clang and its libFuzzer runtime.
set -e
build="cmake g++ make qtbase5-dev"
case "${1:-}" in
build) wanted="$build" ;;
test) wanted="$build ffmpeg mkvtoolnix python3" ;;
package) wanted="$build dpkg-dev file groff-base man-db lintian" ;;
*)
    echo "usage: $0 build|test|package [PACKAGE...]" >&2
    exit 2
    ;;
esac
shift
missing=""
for pkg in $wanted "$@"; do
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
