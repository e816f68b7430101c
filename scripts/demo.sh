#!/bin/sh
# Installs what building needs when it is missing, builds, and runs both tools on the bundled
# samples.
set -e
cd "$(dirname "$0")/.."
echo "== building the tools into build/bin"
log=$(mktemp)
TARGETS="vobtrim gopscan" sh scripts/build.sh >"$log" 2>&1 || { cat "$log"; rm -f "$log"; exit 1; }
rm -f "$log"
demo="build/demo"
rm -rf "$demo"
mkdir -p "$demo/out"
# The cut .sub is written beside the input .sub, so work on a copy of the pair.
cp samples/vobsub/sample.idx samples/vobsub/sample.sub "$demo/"
cutlist="${CUTLIST:-00:00:20:000-00:01:30:000,00:02:30:000-00:03:10:000}"

echo "== vobtrim $demo/sample.idx \"$cutlist\" $demo/out"
status=0
build/bin/vobtrim "$demo/sample.idx" "$cutlist" "$demo/out" || status=$?
echo "(exit code $status)"
echo "== files written"
ls -l "$demo/sample_cut.sub" "$demo/out/sample_cut.idx"
echo "== subtitle entries: $(grep -c '^timestamp:' "$demo/sample.idx") before, $(grep -c '^timestamp:' "$demo/out/sample_cut.idx") after the cut"
echo "-- before: $demo/sample.idx"
grep '^timestamp:' "$demo/sample.idx"
echo "-- after: $demo/out/sample_cut.idx"
grep '^timestamp:' "$demo/out/sample_cut.idx"

# A pair with two languages whose packs interleave is cut track by track.
cp samples/vobsub/two-languages.idx samples/vobsub/two-languages.sub "$demo/"
echo
echo "== vobtrim $demo/two-languages.idx \"$cutlist\" $demo/out"
status=0
build/bin/vobtrim "$demo/two-languages.idx" "$cutlist" "$demo/out" || status=$?
echo "(exit code $status)"
ls -l "$demo/two-languages_cut.sub" "$demo/out/two-languages_cut.idx"
echo "-- after: $demo/out/two-languages_cut.idx"
grep -E '^(id:|timestamp:)' "$demo/out/two-languages_cut.idx"

# One-file tracks (text and PGS) are cut into the output folder; their inputs stay untouched.
for track in samples/text/film.srt samples/text/film.ass samples/text/film.vtt samples/pgs/simple.sup; do
    echo
    echo "== vobtrim $track \"$cutlist\" $demo/out"
    status=0
    build/bin/vobtrim "$track" "$cutlist" "$demo/out" || status=$?
    echo "(exit code $status)"
done
echo "-- after: $demo/out/film_cut.srt"
cat "$demo/out/film_cut.srt"

for stream in samples/video/*; do
    case "$stream" in *.tsv|*.md) continue ;; esac
    echo
    echo "== gopscan $stream"
    status=0
    build/bin/gopscan "$stream" || status=$?
    echo
    echo "(exit code $status)"
done
