#!/bin/sh
# Benchmark of gopscan against a plain file scan, on about 1 GiB per format.
#
# usage: bench/gopscan-bench.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#   RUNS=5          runs of each command; the median wall time is reported
#   SIZE=1073741824 bytes per input
#
# Per format (H.264, H.265, MPEG-2, MPEG-4 Part 2, VC-1) the sample streams of
# samples/video/ are concatenated (concatenated elementary streams stay valid)
# and cut to SIZE. With the page cache warm, it prints the median time of
# `gopscan FILE noprogress` and of
#   cat:    cat FILE > /dev/null
#   floor:  a minimal C program reading 2 MiB blocks with read() and counting
#           00 00 01 with memchr for 0x01 and a check of the two bytes before
#   ffprobe -count_packets, where ffmpeg is installed
# with the ratios, gopscan's peak resident memory (VmHWM) and the cost of the
# progress lines (gopscan FILE against gopscan FILE noprogress). Then the peak
# memory of every counter on two inputs made to hurt: SIZE bytes without any
# start code (zeros) and SIZE bytes of 00 00 01 01 repeated. Between the two, the
# structured run (`gopscan FILE json noprogress`) against the plain count, with its
# peak memory.
# Aims: gopscan within 1.25x the time of cat, the structured run within 1.10x the
# plain count, peak memory under 16 MiB on real
# streams and under 64 MiB on any input. Needs python3 and a C compiler;
# Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
size=${SIZE:-1073741824}
gopscan="$root/build/bin/gopscan"
sh "$root/scripts/build.sh" >/dev/null

bench_name=gopscan-bench
. "$root/bench/workfolder.sh"

# The floor: what any scan for 00 00 01 costs at least with plain reads.
cat > "$work/floor.c" <<'C'
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { block = 2097152 };
static unsigned char buffer[block + 2];

int main(int argc, char **argv)
{
    int fd = argc > 1 ? open(argv[1], O_RDONLY) : -1;
    if (fd < 0)
        return 1;
    size_t kept = 0; /* the last two bytes of the previous block */
    long count = 0;
    ssize_t got;
    while ((got = read(fd, buffer + kept, block)) > 0) {
        unsigned char *end = buffer + kept + got;
        unsigned char *one = buffer + 2;
        while (one < end && (one = memchr(one, 1, (size_t)(end - one))) != NULL) {
            if (one[-1] == 0 && one[-2] == 0)
                ++count;
            ++one;
        }
        if (end - buffer >= 2) {
            buffer[0] = end[-2];
            buffer[1] = end[-1];
            kept = 2;
        } else {
            kept = (size_t)(end - buffer);
        }
    }
    close(fd);
    printf("%ld\n", count);
    return 0;
}
C
cc -O2 -o "$work/floor" "$work/floor.c"

# Times labelled commands: `timing.py RUNS LABEL COMMAND... -- LABEL COMMAND... ...`. The commands
# run in turns, one run of each per round, so that a slow spell of the machine falls on all of
# them alike; prints the median wall time of each as shell assignments t_LABEL=SECONDS.
cat > "$work/timing.py" <<'PY'
import statistics, subprocess, sys, time
runs, words = int(sys.argv[1]), sys.argv[2:]
commands, current = [], []
for word in words + ["--"]:
    if word == "--":
        if current:
            commands.append((current[0], current[1:]))
        current = []
    else:
        current.append(word)
times = {label: [] for label, _ in commands}
for _ in range(runs):
    for label, command in commands:
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[label].append(time.perf_counter() - start)
for label, values in times.items():
    print("t_%s=%.3f" % (label, statistics.median(values)))
PY

# Peak resident memory in MiB (the child's VmHWM, as getrusage reports it).
peak_memory() {
    python3 - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.1f" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))
PY
}

# A figure from two numbers a and b, as the python expression given first makes it.
figure() {
    python3 -c "import sys; a, b = map(float, sys.argv[1:3]); print($1)" "$2" "$3"
}

ratio() {
    figure "'%.2f' % (a / b)" "$1" "$2"
}

# Concatenates the streams again and again, then cuts the result to $size bytes.
make_input() {
    output=$1
    shift
    cat "$@" > "$output.part"
    while [ "$(stat -c %s "$output.part")" -lt "$size" ]; do
        cat "$output.part" "$output.part" > "$output.next"
        mv "$output.next" "$output.part"
    done
    head -c "$size" "$output.part" > "$output"
    rm -f "$output.part"
}

video="$root/samples/video"
echo "making inputs of $size bytes in $work"
make_input "$work/big.264" "$video"/*.264
make_input "$work/big.265" "$video"/*.265
make_input "$work/big.m2v" "$video"/*.m2v
make_input "$work/big.m4v" "$video"/*.m4v
make_input "$work/big.vc1" "$video"/*.vc1
for input in "$work"/big.*; do
    cat "$input" > /dev/null # into the page cache
done

have_ffprobe=no
command -v ffprobe > /dev/null 2>&1 && have_ffprobe=yes

echo
echo "median of $runs runs each, taken in turns; seconds"
columns='%-6s %9s %8s %6s %7s %7s %8s %7s %6s %9s %9s %9s\n'
# shellcheck disable=SC2059 # the format is the one above
printf "$columns" format count gopscan GB/s cat floor ffprobe "x floor" "x cat" "ffprobe/" \
    "peak MiB" progress
for input in "$work"/big.*; do
    format=${input##*.}
    count=$("$gopscan" "$input" noprogress 2>&1 | sed -n 's/^framecount: //p')
    t_gopscan=0 t_progress=0 t_cat=0 t_floor=0 t_ffprobe="-" # set by timing.py
    set --
    if [ "$have_ffprobe" = yes ]; then
        set -- -- ffprobe ffprobe -v error -count_packets -show_entries stream=nb_read_packets \
            -of csv=p=0 "$input"
    fi
    eval "$(python3 "$work/timing.py" "$runs" gopscan "$gopscan" "$input" noprogress \
        -- progress "$gopscan" "$input" -- cat cat "$input" -- floor "$work/floor" "$input" "$@")"
    peak=$(peak_memory "$gopscan" "$input" noprogress)
    progress_cost=$(figure "'%+.1f%%' % ((a / b - 1) * 100)" "$t_progress" "$t_gopscan")
    ffprobe_ratio="-"
    [ "$t_ffprobe" = "-" ] || ffprobe_ratio=$(ratio "$t_ffprobe" "$t_gopscan")
    # shellcheck disable=SC2059
    printf "$columns" "$format" "$count" "$t_gopscan" \
        "$(figure "'%.2f' % (a / b / 1e9)" "$size" "$t_gopscan")" "$t_cat" "$t_floor" "$t_ffprobe" \
        "$(ratio "$t_gopscan" "$t_floor")" "$(ratio "$t_gopscan" "$t_cat")" "$ffprobe_ratio" \
        "$peak" "$progress_cost"
done
echo "(x floor, x cat: gopscan's time over theirs; ffprobe/: ffprobe's time over gopscan's;"
echo " progress: the time with progress lines over the time without)"
[ "$have_ffprobe" = yes ] || echo "(ffprobe is not installed: its columns are left empty)"

# The structure on the same pass: `json` gathers the whole report (and writes it to standard
# output), against the plain count, in turns. Aims: at most 1.10 times the plain time, peak
# memory under 16 MiB.
echo
echo "structured run: gopscan FILE json noprogress against gopscan FILE noprogress;" \
    "median of $runs runs each, taken in turns; seconds"
printf '%-6s %8s %10s %7s %9s\n' format plain structured ratio "peak MiB"
for input in "$work"/big.*; do
    t_plain=0 t_structured=0 # set by timing.py
    eval "$(python3 "$work/timing.py" "$runs" plain "$gopscan" "$input" noprogress \
        -- structured "$gopscan" "$input" json noprogress)"
    printf '%-6s %8s %10s %7s %9s\n' "${input##*.}" "$t_plain" "$t_structured" \
        "$(ratio "$t_structured" "$t_plain")" "$(peak_memory "$gopscan" "$input" json noprogress)"
done

# Inputs made to hurt: no start code at all, and nothing but start codes.
rm -f "$work"/big.*
truncate -s "$size" "$work/zeros"
python3 - "$work/codes" "$size" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2])
chunk = b"\x00\x00\x01\x01" * (1 << 18)
with open(path, "wb") as out:
    for _ in range(size // len(chunk)):
        out.write(chunk)
PY
echo
echo "inputs made to hurt: peak MiB, seconds of one run and the printed count per counter"
printf '%-28s %8s %8s %8s\n' input "peak MiB" seconds count
for name in zeros codes; do
    cat "$work/$name" > /dev/null
    for extension in 264 265 m2v m4v vc1; do
        ln -sf "$work/$name" "$work/$name.$extension"
        input="$work/$name.$extension"
        count=$("$gopscan" "$input" noprogress 2>&1 | sed -n 's/^framecount: //p')
        seconds=$(python3 "$work/timing.py" 1 gopscan "$gopscan" "$input" noprogress)
        printf '%-28s %8s %8s %8s\n' "$name.$extension ($size bytes)" \
            "$(peak_memory "$gopscan" "$input" noprogress)" "${seconds#t_gopscan=}" "$count"
    done
done
