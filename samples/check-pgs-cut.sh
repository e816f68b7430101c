#!/bin/sh
# Checks a cut .sup with readers other than Vobtrim:
#   check-pgs-cut.sh INPUT.sup "cutlist" OUTPUT.sup
# pgs-model.py decodes both streams and compares every kept subtitle's moved start and end
# and its picture (bitmap bytes, palette, positions, windows) with a model of the cut;
# ffprobe must decode the output's subtitles at those starts with the same number of
# rectangles; mkvmerge must accept the output (a cut that keeps nothing is an empty file,
# which it doesn't take for a stream at all). Prints nothing and exits 0 when all hold.
set -eu
here=$(dirname "$0")
input=$1
cutlist=$2
output=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/pgs-model.py" check "$input" "$cutlist" "$output" > "$work/expected"
ffprobe -v error -show_frames -show_entries subtitle=pts,num_rects -of csv=p=0 "$output" \
    | awk -F, '$2 > 0 { print $1, $2 }' > "$work/decoded"
if ! cmp -s "$work/expected" "$work/decoded"; then
    echo "ffprobe decodes other subtitles than expected (time in us, rectangles):" >&2
    diff "$work/expected" "$work/decoded" >&2 || true
    exit 1
fi
if [ -s "$output" ] && ! mkvmerge -q -o "$work/check.mkv" "$output" > "$work/mkvmerge" 2>&1; then
    echo "mkvmerge refuses $output:" >&2
    cat "$work/mkvmerge" >&2
    exit 1
fi
