#!/bin/sh
# Checks a cut .sup with readers other than Vobtrim:
#   check-pgs-cut.sh INPUT.sup "cutlist" OUTPUT.sup
# pgs-model.py decodes both streams and compares every kept subtitle's moved start and end
# and its picture (bitmap bytes, palette, positions, windows) with a model of the cut;
# ffprobe must decode the output's subtitles at those starts with the same number of
# rectangles; ffmpeg renders every subtitle of both streams into DVD subpictures, and the
# output's must be those of the input's kept subtitles, byte for byte, in the model's order;
# mkvmerge must accept the output (a cut that keeps nothing is an empty file, which it
# doesn't take for a stream at all). Prints nothing and exits 0 when all hold.
set -eu
here=$(dirname "$0")
input=$1
cutlist=$2
output=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/pgs-model.py" check "$input" "$cutlist" "$output" > "$work/expected"
cut -d' ' -f1,2 "$work/expected" > "$work/expected-times"
: > "$work/decoded"
: > "$work/rendered"
# Each reader writes to a file first, so that one that fails fails the check.
read_with() { # what, output file, command...
    what=$1
    into=$2
    shift 2
    if ! "$@" > "$into" 2> "$work/reader-errors"; then
        echo "$what fails:" >&2
        cat "$work/reader-errors" >&2
        exit 1
    fi
}
if [ -s "$output" ]; then
    read_with "ffprobe on $output" "$work/probed" \
        ffprobe -v error -show_frames -show_entries subtitle=pts,num_rects -of csv=p=0 "$output"
    awk -F, '$2 > 0 { print $1, $2 }' "$work/probed" > "$work/decoded"
    read_with "ffmpeg's rendering of $output" "$work/output-md5" \
        ffmpeg -v error -i "$output" -map 0 -c:s dvdsub -f framemd5 -
    awk -F', *' '!/^#/ { print $NF }' "$work/output-md5" > "$work/rendered"
fi
if ! cmp -s "$work/expected-times" "$work/decoded"; then
    echo "ffprobe decodes other subtitles than expected (time in us, rectangles):" >&2
    diff "$work/expected-times" "$work/decoded" >&2 || true
    exit 1
fi
# Subtitles without rectangles make no subpicture, so line n is the input's subtitle n.
read_with "ffmpeg's rendering of $input" "$work/input-md5" \
    ffmpeg -v error -i "$input" -map 0 -c:s dvdsub -f framemd5 -
awk -F', *' '!/^#/ { print $NF }' "$work/input-md5" > "$work/input-rendered"
awk 'NR == FNR { hash[FNR] = $0; next } { print hash[$3] }' "$work/input-rendered" "$work/expected" > "$work/expected-rendered"
if ! cmp -s "$work/expected-rendered" "$work/rendered"; then
    echo "ffmpeg renders other pictures than the input's kept subtitles (MD5 of each):" >&2
    diff "$work/expected-rendered" "$work/rendered" >&2 || true
    exit 1
fi
if [ -s "$output" ] && ! mkvmerge -q -o "$work/check.mkv" "$output" > "$work/mkvmerge" 2>&1; then
    echo "mkvmerge refuses $output:" >&2
    cat "$work/mkvmerge" >&2
    exit 1
fi
