#!/bin/sh
# Benchmark of vobtrim on a two-hour film's PGS stream (.sup) against cp of it followed by
# fdatasync of the copy (vobtrim syncs its output before renaming it into place).
#
# usage: bench/pgs-bench.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#   RUNS=5        runs of each command, taken in turns; the median time is reported
#   SUBTITLES=1500  subtitles of the film (about 33 KB of bitmap each: about 50 MB)
#   RANGES=40     ascending ranges over the film, each keeping the first half of its stretch
#   BEFORE=path   another vobtrim build, timed in the same rounds (before/after)
#
# The stream is made by samples/make-pgs.py. Printed: the median wall and CPU (user +
# system) time of vobtrim, of cp alone and of cp with the sync, the ratios of vobtrim to
# both (aim: at most 1 to cp + fdatasync), vobtrim's peak resident
# memory, and the time of `vobtrim --version`: what starting the program alone costs,
# which cp hardly has. Needs python3; Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
subtitles=${SUBTITLES:-1500}
ranges=${RANGES:-40}
vobtrim="$root/build/bin/vobtrim"
[ -x "$vobtrim" ] || sh "$root/scripts/build.sh" >/dev/null

bench_name=pgs-bench
. "$root/bench/workfolder.sh"
mkdir -p "$work/out"

echo "making a film of $subtitles subtitles"
python3 "$root/samples/make-pgs.py" film "$subtitles" "$work/film.sup"
cutlist=$(awk -v ranges="$ranges" 'BEGIN {
    film = 2 * 3600 * 1000; period = film / ranges
    for (i = 0; i < ranges; i++) {
        start = int(i * period); printf "%s%s-%s", sep, code(start), code(start + int(period / 2)); sep = ","
    }
}
function code(ms) { return sprintf("%02d:%02d:%02d:%03d", ms / 3600000, int(ms / 60000) % 60, int(ms / 1000) % 60, ms % 1000) }')
size=$(stat -c %s "$work/film.sup")
echo "== film.sup: $size bytes; cut list: $ranges ranges, half of the film"
cat "$work/film.sup" > /dev/null

# In turns, each after a sync and with 384 MB touched and freed first (see bench/turns.py).
# shellcheck disable=SC2046 # one figure per word
set -- $(REMOVE="$work/copy.sup:$work/out/film_cut.sup" python3 "$root/bench/turns.py" "$runs" \
    "cp '$work/film.sup' '$work/copy.sup'" \
    "cp '$work/film.sup' '$work/copy.sup' && sync --data '$work/copy.sup'" \
    "'$vobtrim' '$work/film.sup' '$cutlist' '$work/out'" \
    "'$vobtrim' --version > /dev/null" \
    ${BEFORE:+"'$BEFORE' '$work/film.sup' '$cutlist' '$work/out'"})
python3 - "$@" <<'PY'
import sys
figures = [float(value) for value in sys.argv[1:]]
names = ["cp", "cp + fdatasync", "vobtrim", "vobtrim --version", "BEFORE build"][: len(figures) // 3]
for number, name in enumerate(names):
    print("%-18s %.3f s wall, %.3f s CPU" % (name, figures[3 * number], figures[3 * number + 1]))
vobtrim, cp_sync = figures[6], figures[3]
print("vobtrim / (cp + fdatasync): %.2f (aim: at most 1) %s" % (vobtrim / cp_sync, "met" if vobtrim <= cp_sync else "MISSED"))
print("vobtrim / cp: %.2f" % (vobtrim / figures[0]))
if len(names) == 5:
    print("BEFORE build / (cp + fdatasync): %.2f" % (figures[12] / cp_sync))
print("vobtrim peak resident memory: %.1f MB" % (figures[8] / 1024))
PY
