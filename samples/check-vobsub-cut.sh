#!/bin/sh
# Confirms with ffprobe that a cut VobSub pair holds exactly the subtitles that
# the cut list keeps from the original pair: each at its new time (the cut
# ranges laid end to end in list order), with its subtitle data byte for byte
# unchanged, and the cut .sub no longer than the kept entries.
#
# usage: check-vobsub-cut.sh ORIGINAL.idx CUT.idx CUT.sub "CUTLIST"
#   ORIGINAL.idx  the input index; its .sub must lie beside it
#   CUT.idx       the output index
#   CUT.sub       the cut .sub (the cutter writes it beside the input .sub)
#   CUTLIST       the cut list the cut was made with (hh:mm:ss:zzz-hh:mm:ss:zzz,...)
# Needs ffprobe (Debian's ffmpeg), awk and cut-expectation.awk beside it; the end-to-end tests run it.
set -eu

if [ $# -ne 4 ]; then
    echo "usage: $0 ORIGINAL.idx CUT.idx CUT.sub CUTLIST" >&2
    exit 2
fi
original_idx=$1
cut_idx=$2
cut_sub=$3
cutlist=$4
original_sub="${original_idx%.*}.sub"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ffprobe's VobSub reader wants the .sub beside the .idx under the same name.
ln -s "$(realpath "$original_idx")" "$work/original.idx"
ln -s "$(realpath "$original_sub")" "$work/original.sub"
ln -s "$(realpath "$cut_idx")" "$work/cut.idx"
ln -s "$(realpath "$cut_sub")" "$work/cut.sub"

# One line per subtitle packet: time in ms, byte position in the .sub, MD5 of the data.
# ffprobe writes to a file first, so that a failing read fails the check.
packets() {
    if ! ffprobe -v error -select_streams s:0 -show_data_hash MD5 -show_packets \
        -show_entries packet=pts_time,pos,data_hash -of csv=p=0 "$1" > "$work/probed.csv"; then
        echo "FAIL: ffprobe can't read $1" >&2
        exit 1
    fi
    awk -F, '{ printf "%d %d %s\n", $1 * 1000 + 0.5, $2, $3 }' "$work/probed.csv"
}
packets "$work/original.idx" > "$work/original.txt"
packets "$work/cut.idx" > "$work/cut.txt"

entries=$(grep -c '^[[:space:]]*timestamp:' "$original_idx" || true)
found=$(wc -l < "$work/original.txt")
if [ "$entries" -ne "$found" ]; then
    echo "FAIL: ffprobe read $found of the $entries subtitles of $original_idx" >&2
    exit 1
fi

# What the cut should hold: each original subtitle that a range holds (start
# inclusive, end exclusive; the first range in list order decides) moves to
# time - range start + the lengths of the ranges listed before it, all in whole
# milliseconds. Also sums the sizes of the kept entries in the original .sub.
sub_size=$(stat -c %s "$original_sub")
awk -v cutlist="$cutlist" -v sub_size="$sub_size" -v sizes="$work/kept-size.txt" \
    -f "$(dirname "$0")/cut-expectation.awk" "$work/original.txt" | sort > "$work/expected.txt"
awk '{ print $1, $3 }' "$work/cut.txt" | sort > "$work/actual.txt"

status=0
if ! cmp -s "$work/expected.txt" "$work/actual.txt"; then
    echo "FAIL: the cut pair's subtitles (time in ms, data hash) differ from what the cut list keeps:" >&2
    diff "$work/expected.txt" "$work/actual.txt" >&2 || true
    status=1
fi
expected_size=$(cat "$work/kept-size.txt")
actual_size=$(stat -c %s "$cut_sub")
if [ "$expected_size" -ne "$actual_size" ]; then
    echo "FAIL: $cut_sub has $actual_size bytes, the kept entries $expected_size" >&2
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "OK: $(wc -l < "$work/actual.txt") of $found subtitles kept at their new times, data unchanged, $actual_size bytes"
fi
exit "$status"
