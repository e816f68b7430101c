#!/bin/sh
# Benchmark of Gopscan on containers against cat and ffprobe, on about 1 GiB per container.
#
# usage: bench/gopscan-containers-bench.sh [WORK_FOLDER]   (default: a new folder under /tmp)
#   RUNS=3            rounds; in each round every command runs once, in turns
#   SIZE=1073741824   bytes per input
#   CONTAINERS="ts m2ts vob"   which inputs to make and time
#   FFPROBE=yes       also time ffprobe -show_packets and -show_frames (one round: -show_frames
#                     decodes every picture and takes minutes)
#
# The inputs have broadcast picture sizes: a 10-second 1280x720 clip that ffmpeg encodes with
# libx264 at 8 Mbit/s (B-frames, GOPs of 50) into MPEG-TS and M2TS, and one in MPEG-2 at
# 8 Mbit/s into a DVD program stream; each is repeated to SIZE (the joins read as continuity
# gaps and time stamps going back, which cost nothing extra) and read once into the page cache.
# Each round runs, in turns:
#   cat:        cat FILE > /dev/null
#   count:      gopscan FILE noprogress
#   structure:  gopscan FILE noprogress structure
#   keyframes:  gopscan FILE noprogress keyframes (the list to /dev/null; a program stream
#               whose PES packets stamp only some frames gets no list and ends with 1, which
#               the timing ignores)
#   packets:    ffprobe -show_packets (FFPROBE=yes)
#   frames:     ffprobe -show_frames (FFPROBE=yes, one round)
# and prints one line per command, in that order: its median wall seconds, CPU seconds and peak
# memory in KiB (bench/turns.py).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=${1:-$(mktemp -d /tmp/gopscan-containers-bench.XXXXXX)}
runs=${RUNS:-3}
size=${SIZE:-1073741824}
containers=${CONTAINERS:-"ts m2ts vob"}
gopscan="$root/build/bin/gopscan"
[ -x "$gopscan" ] || { echo "build Gopscan first: $gopscan" >&2; exit 1; }
mkdir -p "$work"

clip() {
    out=$1
    shift
    [ -s "$out" ] || ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25" -t 10 \
        -b:v 8M -maxrate 8M -bufsize 4M -g 50 "$@" "$out"
}

repeated() {
    [ -s "$2" ] || python3 - "$1" "$2" "$size" <<'PY'
import sys
clip = open(sys.argv[1], 'rb').read()
size = int(sys.argv[3])
with open(sys.argv[2], 'wb') as out:
    written = 0
    while written < size:
        part = clip[:size - written]
        out.write(part)
        written += len(part)
PY
}

for container in $containers; do
    case $container in
    ts) clip "$work/clip.ts" -c:v libx264 -bf 3 -f mpegts ;;
    m2ts) clip "$work/clip.m2ts" -c:v libx264 -bf 3 -f mpegts -mpegts_m2ts_mode 1 ;;
    vob) clip "$work/clip.vob" -c:v mpeg2video -bf 2 -f vob ;;
    esac
    input="$work/big.$container"
    repeated "$work/clip.$container" "$input"
    cat "$input" > /dev/null
    echo "== $container: $(stat -c %s "$input") bytes"
    python3 "$here/turns.py" "$runs" "cat $input" "$gopscan $input noprogress" \
        "$gopscan $input noprogress structure" "$gopscan $input noprogress keyframes > /dev/null; true" \
        | tee "$work/$container.times"
    if [ "${FFPROBE:-yes}" = yes ]; then
        python3 "$here/turns.py" 1 \
            "ffprobe -v error -select_streams v:0 -show_packets -of csv $input" \
            "ffprobe -v error -select_streams v:0 -show_frames -of csv $input" \
            | tee "$work/$container.ffprobe"
    fi
done
