#!/bin/sh
# Writes the PGS samples in samples/pgs/ with make-pgs.py (python3, standard library only):
#   simple.sup   one epoch per subtitle, each cleared by a set of its own; DTS set
#   epoch.sup    normal sets and an acquisition point showing objects defined earlier in
#                their epoch, a second epoch; DTS 0
#   fades.sup    subtitles fading in and out by palette-only updates
#   windows.sup  two windows with an object each, objects split over 2 and 3 segments,
#                a cropped object, a set that takes the top line away
set -eu
here=$(dirname "$0")
mkdir -p "$here/pgs"
for name in simple epoch fades windows; do
    python3 "$here/make-pgs.py" sample "$name" "$here/pgs/$name.sup"
done
