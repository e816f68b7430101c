#!/bin/sh
# Output size and peak memory of vobtrim on two crafted PGS streams (.sup) made to make a cut
# hold or write much: what the PGS bounds in vobtrim(1) are about. No timing.
#
# usage: bench/pgs-crafted.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#
#   crowded:   25,000 display sets (52 MB), each showing 255 objects in 255 windows, one every
#              100 ms; cut with 40 ranges, each keeping the first half of its stretch.
#   recarried: one 4 MB object (64 fragments) defined at 0 and shown by 2,000 sets, one a
#              second; cut with 200 ranges, each keeping 5 s of 10, so that every range starts
#              a run that shows the object.
#
# Printed per stream: its size, the cut's exit status, the output's size and vobtrim's peak
# resident memory (from wait4, by bench/measure.c). Needs python3 and a C compiler; Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
vobtrim="$root/build/bin/vobtrim"
[ -x "$vobtrim" ] || sh "$root/scripts/build.sh" >/dev/null

bench_name=pgs-crafted
. "$root/bench/workfolder.sh"
mkdir -p "$work/out"
cc -O2 -o "$work/measure" "$root/bench/measure.c"

python3 - "$root/samples/make-pgs.py" "$work" <<'PY'
import importlib.util, os, random, sys
loader = importlib.util.spec_from_file_location("makepgs", sys.argv[1])
pgs = importlib.util.module_from_spec(loader)
loader.loader.exec_module(pgs)
work = sys.argv[2]
T = pgs.TICKS_PER_MS

def crowded():
    shown = [(n, n, 0, 0) for n in range(255)]
    out = bytearray()
    for n in range(25000):
        pts = 100 * n * T
        state = pgs.EPOCH_START if n == 0 else pgs.NORMAL
        out += pgs.segment(pgs.PCS, pts, 0, pgs.composition(n, state, shown))
        if n == 0:
            out += pgs.segment(pgs.WDS, pts, 0, pgs.windows([(w, 0, 0, 8, 8) for w in range(255)]))
        out += pgs.segment(pgs.END, pts, 0, b"")
    return out

def recarried():
    stream = pgs.Stream(dts_zero=True)
    data = random.Random(1).randbytes(4 * 1000 * 1000)
    stream.display_set(0, pgs.EPOCH_START, [(1, 0, 0, 0)], [(0, 0, 0, 1920, 1080)], [(0, 0, 255)],
                       [(1, 0, 1920, 1080, data, 1)])
    for n in range(1, 2001):
        stream.display_set(1000 * n, pgs.NORMAL, [(1, 0, 0, 0)])
    return stream.out

for name, make in (("crowded", crowded), ("recarried", recarried)):
    with open(os.path.join(work, name + ".sup"), "wb") as out:
        out.write(make())
PY

code() { awk -v ms="$1" 'BEGIN { printf "%02d:%02d:%02d:%03d", ms / 3600000, int(ms / 60000) % 60, int(ms / 1000) % 60, ms % 1000 }'; }
ranges() { # COUNT STRETCH_MS: ranges keeping the first half of each stretch
    i=0; list=
    while [ "$i" -lt "$1" ]; do
        start=$((i * $2)); list="$list${list:+,}$(code "$start")-$(code $((start + $2 / 2)))"; i=$((i + 1))
    done
    echo "$list"
}

for run in "crowded 40 62500" "recarried 200 10000"; do
    # shellcheck disable=SC2086 # one stream and its cut per word
    set -- $run
    rm -f "$work/out/$1_cut.sup"
    status=0
    figures=$("$work/measure" "$vobtrim" "$work/$1.sup" "$(ranges "$2" "$3")" "$work/out") || status=$?
    written=$(stat -c %s "$work/out/$1_cut.sup" 2>/dev/null || echo none)
    echo "$1: $(stat -c %s "$work/$1.sup") bytes in, exit $status, $written bytes written," \
        "peak $(echo "$figures" | awk '{ printf "%.1f MB", $4 * 1024 / 1e6 }')"
done
