#!/bin/sh
# Benchmark of gopscan against cat and a plain read() loop, on about 1 GiB per format.
#
# usage: bench/gopscan-bench.sh [WORK_FOLDER]    (default: a new folder under /tmp)
#   RUNS=5            rounds; in each round every command runs once, in turns
#   SIZE=1073741824   bytes per input
#   FORMATS="264 265 m2v m4v vc1"   which inputs to make and time
#   BEFORE="PATH..."  other gopscan binaries (older builds) timed alongside, as old1, old2, ...
#   FFPROBE=yes       also time ffprobe -count_packets (slow; where ffmpeg is installed)
#   HURT=no           skip the peak memory check on inputs made to hurt
#   ENCODED=yes       make the H.264, H.265, MPEG-2 and MPEG-4 Part 2 inputs from clips that
#                     ffmpeg encodes at the bitrates of broadcast and disc streams (pictures of
#                     tens of KB, MPEG-2 with a slice per row of macroblocks) instead of from the
#                     samples, whose pictures are a few hundred bytes to a few KB; VC-1 stays
#                     made from the samples (ffmpeg has no VC-1 encoder)
#
# Per format the sample streams of samples/video/ are concatenated (concatenated
# elementary streams stay valid) and cut to SIZE, then read once into the page
# cache. Each round runs, in turns:
#   gopscan:  gopscan FILE noprogress
#   progress: gopscan FILE (with its progress lines)
#   structured: gopscan FILE json noprogress (the structure gathered on the same pass, the
#             JSON object written to /dev/null); its ratio to the plain count is printed too
#   old1...:  each BEFORE binary FILE noprogress
#   cat:      cat FILE, its output to /dev/null
#   read:     a plain C loop of read() into one 2 MiB buffer, nothing else
#   floor:    the same loop counting 00 00 01 with memchr for 0x01
#   ffprobe:  ffprobe -count_packets (only with FFPROBE=yes)
# Each command is started directly (no shell between), and before each one a few
# hundred MB of memory are touched and freed: on a virtual machine freed memory
# goes back to the host, and the first command after an idle moment would pay a
# page fault for every page it touches. Printed per command: the median wall time,
# the median CPU time (user + system, as wait4 reports it) and user time alone,
# ratios of both to cat's and to the read loop's, and the peak resident memory.
# Wall times swing with other work on the machine; CPU times are steadier. Then
# the peak memory of every counter on two inputs made to hurt: SIZE bytes without
# any start code (zeros) and SIZE bytes of 00 00 01 01 repeated.
# Aims: gopscan within 1.1x cat, the structured run within 1.10x the plain count, peak
# memory under 16 MiB on real streams and under 64 MiB on any input.
# Needs python3 and a C compiler; Linux only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
size=${SIZE:-1073741824}
formats=${FORMATS:-264 265 m2v m4v vc1}
gopscan="$root/build/bin/gopscan"
if [ -f "$root/build/CMakeCache.txt" ]; then
    cmake --build "$root/build" -j2 --target gopscan >/dev/null
else
    sh "$root/scripts/build.sh" >/dev/null
fi

bench_name=gopscan-bench
. "$root/bench/workfolder.sh"

# The read loop, and the floor: what any scan for 00 00 01 costs at least with plain reads.
cat > "$work/readloop.c" <<'C'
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
#ifdef SCAN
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
#else
        count += got;
#endif
    }
    close(fd);
    printf("%ld\n", count);
    return 0;
}
C
cc -O2 -o "$work/readloop" "$work/readloop.c"
# Touches a few hundred MB and frees them at its exit; run before each timed command (in its own
# process, so that the peak memory of the measuring process stays small).
cat > "$work/touch.c" <<'C'
#include <stdlib.h>
#include <string.h>

int main(void)
{
    size_t size = (size_t)384 << 20;
    char *memory = malloc(size);
    if (memory == NULL)
        return 1;
    memset(memory, 1, size);
    return memory[size / 2] == 1 ? 0 : 1;
}
C
cc -O2 -o "$work/touch" "$work/touch.c"
# Runs one command and prints its wall, user and system seconds and its peak resident KiB.
cc -O2 -o "$work/measure" "$root/bench/measure.c"
cc -O2 -DSCAN -o "$work/floor" "$work/readloop.c"

# Times labelled commands: `timing.py TOUCH RUNS LABEL COMMAND... -- LABEL COMMAND... ...`. One run of
# each command per round, in turns, so that a slow spell of the machine falls on all alike.
# Prints shell assignments per label: w_ (median wall seconds), c_ (median user + system
# seconds), u_ (median user seconds), m_ (largest peak resident MiB).
cat > "$work/timing.py" <<'PY'
import statistics, subprocess, sys
toucher, runs, words = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
measure = toucher[: -len("touch")] + "measure"
commands, current = [], []
for word in words + ["--"]:
    if word == "--":
        if current:
            commands.append((current[0], current[1:]))
        current = []
    else:
        current.append(word)
wall = {label: [] for label, _ in commands}
cpu = {label: [] for label, _ in commands}
user = {label: [] for label, _ in commands}
peak = {label: 0.0 for label, _ in commands}
for _ in range(runs):
    for label, command in commands:
        # Touched and freed, so that every command starts with the same memory handed back.
        subprocess.run([toucher])
        result = subprocess.run([measure] + command, capture_output=True, text=True)
        seconds, user_seconds, system_seconds, kib = result.stdout.split()
        wall[label].append(float(seconds))
        cpu[label].append(float(user_seconds) + float(system_seconds))
        user[label].append(float(user_seconds))
        peak[label] = max(peak[label], int(kib) / 1024)
for label, _ in commands:
    print("w_%s=%.3f c_%s=%.3f u_%s=%.3f m_%s=%.1f" % (
        label, statistics.median(wall[label]), label, statistics.median(cpu[label]),
        label, statistics.median(user[label]), label, peak[label]))
PY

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

# Prints the path of a 10-second clip of the format, encoded by ffmpeg at a bitrate of broadcast
# and disc streams, or nothing for a format ffmpeg can't encode.
encoded_clip() {
    clip="$work/clip.$1"
    picture='-f lavfi -i testsrc2=size=1280x720:rate=25 -t 10'
    case $1 in
    264) codec='-c:v libx264 -preset veryfast -b:v 8M -bf 3 -g 50' ;;
    265) codec='-c:v libx265 -preset ultrafast -b:v 6M -x265-params log-level=error' ;;
    m2v)
        picture='-f lavfi -i testsrc2=size=720x576:rate=25 -t 10'
        codec='-c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -bf 2 -g 12'
        ;;
    m4v)
        picture='-f lavfi -i testsrc2=size=720x576:rate=25 -t 10'
        codec='-c:v mpeg4 -b:v 5M -bf 2'
        ;;
    *) return 0 ;;
    esac
    # shellcheck disable=SC2086 # options split on purpose
    ffmpeg -loglevel error -y $picture $codec "$clip" && echo "$clip"
}

video="$root/samples/video"
echo "making inputs of $size bytes in $work"
for format in $formats; do
    clip=
    [ "${ENCODED:-no}" != yes ] || clip=$(encoded_clip "$format")
    if [ -n "$clip" ]; then
        echo "  $format: from a clip of $(stat -c %s "$clip") bytes encoded by ffmpeg"
        make_input "$work/big.$format" "$clip"
        rm -f "$clip"
    else
        make_input "$work/big.$format" "$video"/*."$format"
    fi
    cat "$work/big.$format" > /dev/null # into the page cache
done

have_ffprobe=no
if [ "${FFPROBE:-no}" = yes ] && command -v ffprobe > /dev/null 2>&1; then
    have_ffprobe=yes
fi
labels="gopscan progress structured"
number=0
for binary in ${BEFORE:-}; do
    number=$((number + 1))
    labels="$labels old$number"
done
labels="$labels cat read floor"
[ "$have_ffprobe" = no ] || labels="$labels ffprobe"

echo
echo "$runs rounds, commands in turns; median wall and CPU (user + system) seconds, peak MiB"
row='%-6s %-9s %9s %7s %7s %7s %7s %7s %7s %7s\n'
# shellcheck disable=SC2059 # the format is the one above
printf "$row" format command count wall cpu user "wall/cat" "cpu/cat" "w/read" "peak"
for format in $formats; do
    input="$work/big.$format"
    count=$("$gopscan" "$input" noprogress 2>&1 | sed -n 's/^framecount: //p')
    set -- gopscan "$gopscan" "$input" noprogress -- progress "$gopscan" "$input" \
        -- structured "$gopscan" "$input" json noprogress
    number=0
    for binary in ${BEFORE:-}; do
        number=$((number + 1))
        set -- "$@" -- "old$number" "$binary" "$input" noprogress
    done
    set -- "$@" -- cat cat "$input" -- read "$work/readloop" "$input" -- floor "$work/floor" "$input"
    [ "$have_ffprobe" = no ] || set -- "$@" -- ffprobe ffprobe -v error -count_packets \
        -show_entries stream=nb_read_packets -of csv=p=0 "$input"
    eval "$(python3 "$work/timing.py" "$work/touch" "$runs" "$@")"
    for label in $labels; do
        eval "wall=\$w_$label cpu=\$c_$label user=\$u_$label peak=\$m_$label"
        shown=-
        [ "$label" != gopscan ] || shown=$count
        # shellcheck disable=SC2059,SC2154 # set by timing.py
        printf "$row" "$format" "$label" "$shown" "$wall" "$cpu" "$user" "$(ratio "$wall" "$w_cat")" \
            "$(ratio "$cpu" "$c_cat")" "$(ratio "$wall" "$w_read")" "$peak"
    done
    # shellcheck disable=SC2154 # set by timing.py
    echo "$format: structured / plain count: wall $(ratio "$w_structured" "$w_gopscan")," \
        "CPU $(ratio "$c_structured" "$c_gopscan") (aim: at most 1.10)"
    rm -f "$input"
done
echo "(wall/cat, cpu/cat: over cat's median; w/read: wall over the read loop's median)"
[ "${FFPROBE:-no}" = no ] || [ "$have_ffprobe" = yes ] || echo "(ffprobe is not installed)"

[ "${HURT:-yes}" = yes ] || exit 0
# Inputs made to hurt: no start code at all, and nothing but start codes.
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
        eval "$(python3 "$work/timing.py" "$work/touch" 1 gopscan "$gopscan" "$input" noprogress)"
        printf '%-28s %8s %8s %8s\n' "$name.$extension ($size bytes)" "$m_gopscan" "$w_gopscan" \
            "$count"
    done
    rm -f "$work/$name" "$work/$name".*
done
