#!/bin/sh
# Benchmark of vobtrim against cp on a large VobSub pair made from the sample.
#
# usage: bench/vobtrim-bench.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#   RUNS=5          runs of each command; the median time is reported
#   COPIES=2500     copies of the sample's 20 subtitles (50,000 entries)
#   PADDING=4       MPEG padding packs (2 KiB each) after every subtitle, so
#                   that entries average about 10 KiB and the .sub about 500 MB
#
# The cut list keeps half of the film in 499 ranges. Printed: the median
# wall time of vobtrim and of cp of the same .sub, their ratio (also against
# cp followed by a flush of the copy to disk, as vobtrim's atomic writes do),
# and vobtrim's peak resident memory against the .sub size. Aims: at most 2x the time of cp,
# peak memory at most the .sub size plus 64 MB. Needs python3 (to make the pair
# and to measure); Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
copies=${COPIES:-2500}
padding=${PADDING:-4}
vobtrim="$root/build/bin/vobtrim"
[ -x "$vobtrim" ] || sh "$root/scripts/build.sh" >/dev/null

bench_name=vobtrim-bench
. "$root/bench/workfolder.sh"
mkdir -p "$work/out"

echo "making the pair in $work ($copies copies of the sample, $padding padding packs per subtitle)"
python3 - "$root/samples/vobsub/sample.idx" "$root/samples/vobsub/sample.sub" "$work/big" "$copies" "$padding" <<'PY'
import sys

idx_path, sub_path, out, copies, padding = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
lines = open(idx_path, encoding="utf-8").read().split("\n")
header = [l for l in lines if l and not l.startswith("timestamp")]
positions = [int(l.rsplit(":", 1)[1], 16) for l in lines if l.startswith("timestamp")]
sub = open(sub_path, "rb").read()
ends = positions[1:] + [len(sub)]
entries = [sub[p:e] for p, e in zip(positions, ends)]

# A pack header copied from the sample, then a padding packet filling the 2 KiB pack.
pack = sub[:14] + b"\x00\x00\x01\xbe" + (2048 - 14 - 6).to_bytes(2, "big")
pack += b"\xff" * (2048 - len(pack))
pad = pack * padding

# One subtitle every 1.7 s keeps 50,000 of them inside one day (time codes
# stop at 23:59:59:999).
step_ms = 1700
position = 0
with open(out + ".sub", "wb") as sub_out, open(out + ".idx", "w", encoding="utf-8", newline="\n") as idx_out:
    idx_out.write("\n".join(header) + "\n")
    number = 0
    for copy in range(copies):
        for data in entries:
            ms = number * step_ms
            code = "%02d:%02d:%02d:%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
            idx_out.write("timestamp: %s, filepos: %09x\n" % (code, position))
            sub_out.write(data)
            sub_out.write(pad)
            position += len(data) + len(pad)
            number += 1
PY

entries=$(grep -c '^timestamp:' "$work/big.idx")
sub_size=$(stat -c %s "$work/big.sub")
# Ranges of 100 entries' time (170 s), each keeping its first half (85 s).
cutlist=$(awk -v entries="$entries" 'BEGIN {
    for (start = 0; start + 85000 <= entries * 1700; start += 170000) {
        printf "%s%s-%s", sep, code(start), code(start + 85000); sep = ","
    }
}
function code(ms) { return sprintf("%02d:%02d:%02d:%03d", ms / 3600000, int(ms / 60000) % 60, int(ms / 1000) % 60, ms % 1000) }')
ranges=$(printf '%s' "$cutlist" | tr ',' '\n' | wc -l)
echo "pair: $entries entries, .sub $sub_size bytes; cut list: $ranges ranges"

# Median wall time and peak resident memory (KiB) of RUNS runs of a command;
# the files it writes are removed before each run.
measure() {
    python3 - "$runs" "$@" <<'PY'
import os, resource, statistics, subprocess, sys, time

runs, remove, command = int(sys.argv[1]), sys.argv[2].split(":"), sys.argv[3:]
times = []
for _ in range(runs):
    for path in remove:
        if os.path.exists(path):
            os.remove(path)
    start = time.perf_counter()
    subprocess.run(command, check=True, stderr=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print("%.3f %d" % (statistics.median(times), peak))
PY
}

# Read once so that both commands start from a warm page cache.
cat "$work/big.sub" > /dev/null
set -- $(measure "$work/copy.sub" cp "$work/big.sub" "$work/copy.sub")
cp_time=$1
# vobtrim replaces its outputs atomically, which flushes them to disk
# (fdatasync) before the rename; cp does not, so also time cp with that flush.
set -- $(measure "$work/copy.sub" sh -c 'cp "$1" "$2" && sync --data "$2"' cp "$work/big.sub" "$work/copy.sub")
cp_sync_time=$1
set -- $(measure "$work/big_cut.sub:$work/out/big_cut.idx" "$vobtrim" "$work/big.idx" "$cutlist" "$work/out")
vobtrim_time=$1
vobtrim_peak_kib=$2
kept=$(grep -c '^timestamp:' "$work/out/big_cut.idx")
cut_size=$(stat -c %s "$work/big_cut.sub")

awk -v cp="$cp_time" -v cp_sync="$cp_sync_time" -v vt="$vobtrim_time" -v peak="$vobtrim_peak_kib" -v sub_size="$sub_size" \
    -v kept="$kept" -v entries="$entries" -v cut_size="$cut_size" -v runs="$runs" 'BEGIN {
    ratio = vt / cp
    peak_mb = peak * 1024 / 1e6
    limit_mb = sub_size / 1e6 + 64
    printf "cut: kept %d of %d entries, cut .sub %d bytes\n", kept, entries, cut_size
    printf "median of %d runs: vobtrim %.3f s, cp %.3f s, ratio %.2f (aim: at most 2.00) %s\n", runs, vt, cp, ratio, ratio <= 2 ? "met" : "MISSED"
    printf "           cp + fdatasync of the copy %.3f s, ratio %.2f\n", cp_sync, vt / cp_sync
    printf "vobtrim peak resident memory: %.1f MB for a %.1f MB .sub (aim: at most %.1f MB) %s\n", peak_mb, sub_size / 1e6, limit_mb, peak_mb <= limit_mb ? "met" : "MISSED"
}'
