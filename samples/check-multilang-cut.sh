#!/bin/sh
# Confirms that a cut multi-language VobSub pair holds, in every track, exactly
# the subtitles that the cut list keeps from that language: each at its new
# time (the cut ranges laid end to end in list order) with its subtitle data
# byte for byte unchanged. The input's subtitles are taken from the
# single-language pairs it was merged from, since ffprobe misreads a .sub whose
# packs interleave. Reads the cut pair with ffprobe and, when the cut list's
# ranges ascend, also through mkvmerge (remuxed to .mkv, then ffprobe): a
# reordering cut list upsets mkvmerge's reading of a VobSub pair.
#
# usage: check-multilang-cut.sh CUT.idx CUT.sub "CUTLIST" SOURCE.idx...
#   CUT.idx, CUT.sub  the cut pair
#   CUTLIST           the cut list the cut was made with
#   SOURCE.idx        one single-language pair per "id:" section of the cut
#                     index, in section order (its .sub beside it)
# Needs ffprobe, mkvmerge (mkvtoolnix), awk and cut-expectation.awk beside it.
set -eu

if [ $# -lt 4 ]; then
    echo "usage: $0 CUT.idx CUT.sub CUTLIST SOURCE.idx..." >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
cut_idx=$1
cut_sub=$2
cutlist=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ffprobe's and mkvmerge's VobSub readers want the .sub beside the .idx under the same name.
ln -s "$(realpath "$cut_idx")" "$work/cut.idx"
ln -s "$(realpath "$cut_sub")" "$work/cut.sub"

# One line per subtitle packet of a stream: time in ms, byte position, MD5 of the data.
# ffprobe writes to a file first, so that a failing read fails the check (the function's
# output goes through pipes, whose status is their last command's).
packets() { # file, stream number
    if ! ffprobe -v error -select_streams "s:$2" -show_data_hash MD5 -show_packets \
        -show_entries packet=pts_time,pos,data_hash -of csv=p=0 "$1" > "$work/probed.csv"; then
        echo "FAIL: ffprobe can't read stream $2 of $1" >&2
        : > "$work/probe-failed"
        return 1
    fi
    awk -F, '{ printf "%d %d %s\n", $1 * 1000 + 0.5, $2, $3 }' "$work/probed.csv"
}

# Entries per "id:" section of the cut index. Readers leave out a track
# without entries, so the n-th track they show is the n-th non-empty section.
awk '/^[[:space:]]*id:/ { n++; count[n] = 0 }
     /^[[:space:]]*timestamp:/ { count[n]++ }
     END { for (i = 1; i <= n; i++) print count[i] }' "$cut_idx" > "$work/sections.txt"
if [ "$(wc -l < "$work/sections.txt")" -ne $# ]; then
    echo "FAIL: $cut_idx has $(wc -l < "$work/sections.txt") id: sections, $# sources given" >&2
    exit 1
fi

ascending=$(printf '%s\n' "$cutlist" | tr ',' '\n' | awk -F- '
    function ms(code,   f) { gsub(/[ \t]/, "", code); split(code, f, ":"); return ((f[1] * 60 + f[2]) * 60 + f[3]) * 1000 + f[4] }
    NF >= 2 { if (seen && ms($1) < last) bad = 1; last = ms($2); seen = 1 }
    END { print bad ? "no" : "yes" }')
readers="ffprobe"
if [ "$ascending" = yes ]; then
    mkvmerge -q -o "$work/cut.mkv" "$work/cut.idx"
    readers="ffprobe mkvmerge"
fi

status=0
track=0
stream=0
summary=""
for source in "$@"; do
    track=$((track + 1))
    entries=$(sed -n "${track}p" "$work/sections.txt")
    packets "$source" 0 > "$work/source.txt"
    awk -v cutlist="$cutlist" -f "$here/cut-expectation.awk" "$work/source.txt" | sort > "$work/expected.txt"
    for reader in $readers; do
        if [ "$entries" -eq 0 ]; then
            : > "$work/actual.txt"
        elif [ "$reader" = ffprobe ]; then
            packets "$work/cut.idx" "$stream" | awk '{ print $1, $3 }' | sort > "$work/actual.txt"
        else
            packets "$work/cut.mkv" "$stream" | awk '{ print $1, $3 }' | sort > "$work/actual.txt"
        fi
        if ! cmp -s "$work/expected.txt" "$work/actual.txt"; then
            echo "FAIL: track $track as $reader reads it (time in ms, data hash) differs from what the cut list keeps of $source:" >&2
            diff "$work/expected.txt" "$work/actual.txt" >&2 || true
            status=1
        fi
    done
    if [ "$entries" -ne "$(wc -l < "$work/expected.txt")" ]; then
        echo "FAIL: track $track has $entries entries in $cut_idx, the cut list keeps $(wc -l < "$work/expected.txt")" >&2
        status=1
    fi
    [ "$entries" -eq 0 ] || stream=$((stream + 1))
    summary="$summary track $track: $(wc -l < "$work/expected.txt") of $(wc -l < "$work/source.txt");"
done
[ ! -e "$work/probe-failed" ] || status=1
if [ "$status" -eq 0 ]; then
    echo "OK ($readers):$summary kept at their new times, data unchanged"
fi
exit "$status"
