#!/bin/sh
# Benchmark of vobtrim on a 10 MB SRT against cp of the same file.
#
# usage: bench/text-bench.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#   RUNS=5        runs of each command, taken in turns; the median time is reported
#   SIZE_MB=10    size of the SRT made
#   BEFORE=path   another vobtrim build, timed in the same rounds (before/after)
#
# The SRT holds a two-line cue every 0.8 s (about 105,000 cues for 10 MB, 23 hours). It is
# cut to half of its film by ascending ranges of 400 s, each keeping its first 200 s.
# Printed: the median wall time of vobtrim, of cp of the SRT, and of cp followed by
# `sync --data` of the copy (vobtrim syncs its output before the rename), their ratios,
# vobtrim's CPU time (user + system) and peak resident memory, and the time of
# `vobtrim --version`: what starting the program alone costs. Aim: under 0.1 s. Needs
# python3; Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
size_mb=${SIZE_MB:-10}
vobtrim="$root/build/bin/vobtrim"
[ -x "$vobtrim" ] || sh "$root/scripts/build.sh" >/dev/null

bench_name=text-bench
. "$root/bench/workfolder.sh"
mkdir -p "$work/out"

echo "making a $size_mb MB SRT"
cutlist=$(python3 - "$work/film.srt" "$size_mb" <<'PY'
import sys

path, size = sys.argv[1], int(sys.argv[2]) * 1000 * 1000
step_ms = 800

def clock(ms):
    return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)

written, number = 0, 0
with open(path, "w", encoding="utf-8", newline="\n") as out:
    while written < size:
        start = number * step_ms
        block = "%d\n%s --> %s\nLine %d of the film, with some words\nand a second line, café.\n\n" % (
            number + 1, clock(start), clock(start + 700), number)
        out.write(block)
        written += len(block.encode("utf-8"))
        number += 1
film_ms = number * step_ms
ranges = []
for begin in range(0, min(film_ms, 86399000 - 400000), 400000):
    ranges.append("%s-%s" % (clock(begin).replace(",", ":"), clock(begin + 200000).replace(",", ":")))
print(",".join(ranges))
PY
)
bytes=$(wc -c <"$work/film.srt")
cues=$(grep -c -- '-->' "$work/film.srt")
ranges=$(echo "$cutlist" | tr ',' '\n' | wc -l)
echo "$bytes bytes, $cues cues, $ranges ranges"

# In turns, each after a sync and with 384 MB touched and freed first (see bench/turns.py).
# shellcheck disable=SC2046 # one figure per word
set -- $(REMOVE="$work/copy.srt:$work/out/film_cut.srt" python3 "$root/bench/turns.py" "$runs" \
    "'$vobtrim' '$work/film.srt' '$cutlist' '$work/out'" \
    "cp '$work/film.srt' '$work/copy.srt'" \
    "cp '$work/film.srt' '$work/copy.srt' && sync --data '$work/copy.srt'" \
    "'$vobtrim' --version > /dev/null" \
    ${BEFORE:+"'$BEFORE' '$work/film.srt' '$cutlist' '$work/out'"})
python3 - "$runs" "$@" <<'PY'
import sys
runs, figures = int(sys.argv[1]), [float(value) for value in sys.argv[2:]]
vobtrim, cp, cp_sync = figures[0], figures[3], figures[6]
print("median of %d runs in turns:" % runs)
print("  vobtrim                    %.3f s (aim: under 0.100 s) %s, CPU %.3f s, peak memory %.1f MiB" % (
    vobtrim, "met" if vobtrim < 0.1 else "MISSED", figures[1], figures[2] / 1024))
print("  cp                         %.3f s, vobtrim / cp %.2f" % (cp, vobtrim / cp))
print("  cp + sync --data the copy  %.3f s, vobtrim / (cp + sync) %.2f" % (cp_sync, vobtrim / cp_sync))
print("  vobtrim --version          %.3f s, CPU %.3f s: starting the program alone" % (figures[9], figures[10]))
if len(figures) > 12:
    print("  BEFORE build               %.3f s, CPU %.3f s" % (figures[12], figures[13]))
PY
