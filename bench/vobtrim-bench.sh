#!/bin/sh
# Benchmark of vobtrim against cp on two large VobSub pairs made from the samples.
#
# usage: bench/vobtrim-bench.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#   RUNS=5          runs of each command, taken in turns; the median time is reported
#   CASES="one-language two-languages"   which pairs to make and cut
#   COPIES=2500     one-language pair: copies of the sample's 20 subtitles (50,000 entries)
#   PADDING=4       one-language pair: MPEG padding packs (2 KiB each) after every
#                   subtitle, so that entries average about 10 KiB and the .sub about 500 MB
#   ML_COPIES=7500  two-language pair: copies of the two-language sample's 20
#                   subtitles (150,000 entries), the two tracks' packs interleaved
#   ML_PADDING=7    two-language pair: padding packs per copy, between the
#                   subtitles' packs, so that the .sub is about 500 MB
#
#   VOBTRIM=path    the vobtrim to measure (default: build/bin/vobtrim)
#   BEFORE=path     another vobtrim build, timed in the same rounds (before/after)
#
# Each pair is cut to half of its film (ascending ranges). Printed per pair:
# the median wall and CPU (user + system) times of vobtrim, of cp of the same
# .sub and of cp followed by a flush of the copy to disk (vobtrim flushes its
# outputs before it renames them into place, so a synced copy is its fair
# peer), the ratios, and vobtrim's peak resident memory against the .sub size
# and against a cut of the small sample it was made from. Aims: wall time
# within 1.0x (one language) and 1.2x (two languages) of cp + fdatasync, CPU
# time at most 3x cp's; peak memory at most the .sub size plus 64 MB. Needs
# python3 (to make the pairs and to measure); Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
cases=${CASES:-one-language two-languages}
vobtrim=${VOBTRIM:-$root/build/bin/vobtrim}
[ -x "$vobtrim" ] || sh "$root/scripts/build.sh" >/dev/null

bench_name=vobtrim-bench
. "$root/bench/workfolder.sh"
mkdir -p "$work/out"

# The one-language pair: the sample's subtitles repeated, padding packs after each.
make_one_language() {
    copies=${COPIES:-2500}
    padding=${PADDING:-4}
    echo "making the one-language pair ($copies copies of the sample, $padding padding packs per subtitle)"
    python3 - "$root/samples/vobsub/sample.idx" "$root/samples/vobsub/sample.sub" "$work/one" "$copies" "$padding" <<'PY'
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
    # Ranges of 100 entries' time (170 s), each keeping its first half (85 s).
    one_cutlist=$(half_cutlist "$(grep -c '^timestamp:' "$work/one.idx")" 170000)
}

# The two-language pair: the two-language sample repeated with its packs in
# their interleaved order, a tenth of its time per copy, padding packs spread
# between the subtitles' packs.
make_two_languages() {
    copies=${ML_COPIES:-7500}
    padding=${ML_PADDING:-7}
    echo "making the two-language pair ($copies copies of the two-language sample, $padding padding packs per copy)"
    python3 - "$root/samples/vobsub/two-languages.idx" "$root/samples/vobsub/two-languages.sub" "$work/two" "$copies" "$padding" <<'PY'
import sys

idx_path, sub_path, out, copies, padding = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
lines = open(idx_path, encoding="utf-8").read().split("\n")
header, sections = [], []
for line in lines:
    if line.startswith("id:"):
        sections.append((line, []))
    elif line.startswith("timestamp:"):
        code = line[len("timestamp:"):].split(",")[0].strip()
        h, m, s, ms = (int(part) for part in code.split(":"))
        sections[-1][1].append((((h * 60 + m) * 60 + s) * 1000 + ms, int(line.rsplit(":", 1)[1], 16)))
    elif not sections and line:
        header.append(line)
sub = open(sub_path, "rb").read()
pack_size = 2048  # the sample's packs
packs = [sub[at:at + pack_size] for at in range(0, len(sub), pack_size)]
pad = sub[:14] + b"\x00\x00\x01\xbe" + (pack_size - 14 - 6).to_bytes(2, "big")
pad += b"\xff" * (pack_size - len(pad))
# Padding packs go after evenly spread packs of each copy.
pad_after = {len(packs) * (k + 1) // (padding + 1) - 1 for k in range(padding)}
starts = {}  # position in the sample -> (section, number)
for section, (_, entries) in enumerate(sections):
    for number, (_, position) in enumerate(entries):
        starts[position // pack_size] = (section, number)

# A copy spans 11 s: the sample's 110 s scaled by a tenth (its times are
# whole centiseconds), so 7,500 copies stay inside one day.
copy_ms = 11000
new_positions = [[] for _ in sections]
position = 0
with open(out + ".sub", "wb") as sub_out:
    for copy in range(copies):
        for number, pack in enumerate(packs):
            if number in starts:
                section, entry = starts[number]
                new_positions[section].append((copy * copy_ms + sections[section][1][entry][0] // 10, position))
            sub_out.write(pack)
            position += pack_size
            if number in pad_after:
                sub_out.write(pad)
                position += pack_size
with open(out + ".idx", "w", encoding="utf-8", newline="\n") as idx_out:
    idx_out.write("\n".join(header) + "\n")
    for section, (id_line, _) in enumerate(sections):
        idx_out.write("\n" + id_line + "\n")
        for ms, at in sorted(new_positions[section]):
            code = "%02d:%02d:%02d:%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
            idx_out.write("timestamp: %s, filepos: %09x\n" % (code, at))
PY
    # Ranges of 20 copies' time (220 s), each keeping its first half (110 s).
    two_cutlist=$(half_cutlist "$(grep -c '^timestamp:' "$work/two.idx")" 220000 11000 20)
}

# A cut list of ranges every PERIOD ms, each keeping the first half of it, over
# the film of ENTRIES entries (1.7 s each, or COPY_MS per PER_COPY entries).
half_cutlist() {
    awk -v entries="$1" -v period="$2" -v copy_ms="${3:-0}" -v per_copy="${4:-1}" 'BEGIN {
        film = copy_ms ? entries / per_copy * copy_ms : entries * 1700
        for (start = 0; start + period / 2 <= film; start += period) {
            printf "%s%s-%s", sep, code(start), code(start + period / 2); sep = ","
        }
    }
    function code(ms) { return sprintf("%02d:%02d:%02d:%03d", ms / 3600000, int(ms / 60000) % 60, int(ms / 1000) % 60, ms % 1000) }'
}

# Runs the commands in turns, RUNS rounds, and prints per command its median
# wall time, its median CPU time (user + system) and its peak resident memory
# (KiB). Each argument is one command line for sh (not exec'ed: a command may
# be a list, such as a copy and its sync); the files named in REMOVE
# (colon-separated) go before each run.
measure() {
    python3 "$root/bench/turns.py" "$runs" "$@"
}

# Cuts NAME.idx with the cut list, against cp and cp + flush of NAME.sub, and
# prints the figures; SAMPLE_IDX is the small pair the big one was made from.
compare() {
    name=$1
    cutlist=$2
    sample_idx=$3
    entries=$(grep -c '^timestamp:' "$work/$name.idx")
    sub_size=$(stat -c %s "$work/$name.sub")
    ranges=$(printf '%s' "$cutlist" | tr ',' '\n' | wc -l)
    echo "== $name: $entries entries, .sub $sub_size bytes; cut list: $ranges ranges"
    # Read once so that every command starts from a warm page cache.
    cat "$work/$name.sub" > /dev/null
    # vobtrim replaces its outputs atomically, which flushes them to disk
    # (fdatasync) before the rename; cp does not, so also time cp with that flush.
    # BEFORE names another vobtrim build that takes its turn in the same rounds.
    # vobtrim runs last in each round, so that its outputs stay to be looked at.
    before_time=0 before_cpu=0 before_peak_kib=0
    if [ -n "${BEFORE:-}" ]; then
        set -- $(REMOVE="$work/copy.sub:$work/${name}_cut.sub:$work/out/${name}_cut.idx" measure \
            "cp '$work/$name.sub' '$work/copy.sub'" \
            "cp '$work/$name.sub' '$work/copy.sub' && sync --data '$work/copy.sub'" \
            "'$BEFORE' '$work/$name.idx' '$cutlist' '$work/out'" \
            "'$vobtrim' '$work/$name.idx' '$cutlist' '$work/out'")
        before_time=$7 before_cpu=$8 before_peak_kib=$9
        vobtrim_time=${10} vobtrim_cpu=${11} vobtrim_peak_kib=${12}
    else
        set -- $(REMOVE="$work/copy.sub:$work/${name}_cut.sub:$work/out/${name}_cut.idx" measure \
            "cp '$work/$name.sub' '$work/copy.sub'" \
            "cp '$work/$name.sub' '$work/copy.sub' && sync --data '$work/copy.sub'" \
            "'$vobtrim' '$work/$name.idx' '$cutlist' '$work/out'")
        vobtrim_time=$7 vobtrim_cpu=$8 vobtrim_peak_kib=$9
    fi
    cp_time=$1 cp_cpu=$2 cp_sync_time=$4 cp_sync_cpu=$5
    kept=$(grep -c '^timestamp:' "$work/out/${name}_cut.idx")
    cut_size=$(stat -c %s "$work/${name}_cut.sub")
    # The same cut list on the small sample: what memory costs without the size.
    mkdir -p "$work/small"
    cp "$sample_idx" "$work/small/$name.idx"
    cp "${sample_idx%.idx}.sub" "$work/small/$name.sub"
    set -- $(RUNS=1 measure "'$vobtrim' '$work/small/$name.idx' '$cutlist' '$work/out'")
    small_peak_kib=$3
    awk -v cp="$cp_time" -v cp_cpu="$cp_cpu" -v cp_sync="$cp_sync_time" -v cp_sync_cpu="$cp_sync_cpu" \
        -v vt="$vobtrim_time" -v vt_cpu="$vobtrim_cpu" -v peak="$vobtrim_peak_kib" \
        -v before="${BEFORE:-}" -v bt="$before_time" -v bt_cpu="$before_cpu" -v before_peak="$before_peak_kib" \
        -v small_peak="$small_peak_kib" -v sub_size="$sub_size" -v kept="$kept" -v entries="$entries" \
        -v cut_size="$cut_size" -v runs="$runs" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
        peak_mb = peak * 1024 / 1e6
        limit_mb = sub_size / 1e6 + 64
        printf "cut: kept %d of %d entries, cut .sub %d bytes; load average before: %s\n", kept, entries, cut_size, load
        printf "medians of %d rounds in turns    wall       cpu (user+sys)\n", runs
        printf "  cp                            %7.3f s  %7.3f s\n", cp, cp_cpu
        printf "  cp + fdatasync of the copy    %7.3f s  %7.3f s\n", cp_sync, cp_sync_cpu
        printf "  vobtrim                       %7.3f s  %7.3f s   wall %.2fx cp + fdatasync, %.2fx cp; cpu %.2fx cp\n", vt, vt_cpu, vt / cp_sync, vt / cp, vt_cpu / cp_cpu
        if (before != "")
            printf "  vobtrim before (%s) %7.3f s  %7.3f s   wall %.2fx cp + fdatasync, %.2fx cp; cpu %.2fx cp; peak %.1f MB\n", before, bt, bt_cpu, bt / cp_sync, bt / cp, bt_cpu / cp_cpu, before_peak * 1024 / 1e6
        printf "vobtrim peak resident memory: %.1f MB for a %.1f MB .sub (aim: at most %.1f MB) %s; %.1f MB on the sample\n", peak_mb, sub_size / 1e6, limit_mb, peak_mb <= limit_mb ? "met" : "MISSED", small_peak * 1024 / 1e6
    }'
}

for case in $cases; do
    case "$case" in
    one-language)
        make_one_language
        compare one "$one_cutlist" "$root/samples/vobsub/sample.idx"
        ;;
    two-languages)
        make_two_languages
        compare two "$two_cutlist" "$root/samples/vobsub/two-languages.idx"
        ;;
    *) echo "unknown case: $case" >&2; exit 2 ;;
    esac
done
