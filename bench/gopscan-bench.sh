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
#   MODELS=yes        also time bench/threadmodels.c, models of reading and scanning on one
#                     thread and on two (Linux, a processor with AVX2)
#   INPUTS=samples    make the inputs from the samples alone, whose pictures are a few hundred
#                     bytes to a few KB, so that the cost per picture shows tens of times more
#                     than on real streams
#
# By default the inputs have the picture sizes of broadcast and disc streams: the H.264, H.265,
# MPEG-2 and MPEG-4 Part 2 ones from 10-second clips that ffmpeg encodes at their bitrates
# (pictures of 20-35 KB, MPEG-2 with a slice per row of macroblocks); the VC-1 one, as ffmpeg
# has no VC-1 encoder, from the VC-1 samples with random payload after each frame header, to
# 20-180 KB a frame. With INPUTS=samples, or where ffmpeg is missing, the sample streams of
# samples/video/ are concatenated instead (concatenated elementary streams stay valid). Each
# input is repeated and cut to SIZE, then read once into the page cache. Each round runs, in
# turns:
#   gopscan:  gopscan FILE noprogress
#   progress: gopscan FILE (with its progress lines)
#   structured: gopscan FILE json noprogress (the structure gathered on the same pass, the
#             JSON object written to /dev/null); its ratio to the plain count is printed too
#   old1...:  each BEFORE binary FILE noprogress
#   cat:      cat FILE, its output to /dev/null
#   read:     a plain C loop of read() into one 2 MiB buffer, nothing else
#   floor:    the same loop in 256 KiB pieces, as Gopscan reads, loading every byte once: the
#             least that any scan of every byte on one thread costs
#   start:    gopscan --version, the cost of starting the program
#   qt:       a program that only loads Qt Core and makes one string: the part of start that
#             any program on Qt pays (its libraries, ICU's among them); where pkg-config finds Qt
#   one, reader, alternate: the models of bench/threadmodels.c (only with MODELS=yes)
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
. "$root/scripts/repeatinput.sh"

# The read loop, and the floor: the same loop reading as Gopscan reads a file (256 KiB pieces
# at an address aligned to 64 bytes) and loading every byte once, which any scan of the bytes
# costs at least.
cat > "$work/readloop.c" <<'C'
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#ifdef TOUCH
enum { block = 262144 };
#else
enum { block = 2097152 };
#endif
typedef uint64_t lanes __attribute__((vector_size(32)));

int main(int argc, char **argv)
{
    int fd = argc > 1 ? open(argv[1], O_RDONLY) : -1;
    lanes *buffer = aligned_alloc(64, block);
    if (fd < 0 || buffer == NULL)
        return 1;
    lanes seen = {0, 0, 0, 0};
    ssize_t got;
    while ((got = read(fd, buffer, block)) > 0) {
#ifdef TOUCH
        for (size_t i = 0; i < (size_t)got / sizeof(lanes); ++i)
            seen |= buffer[i];
#else
        seen[0] += (uint64_t)got;
#endif
    }
    close(fd);
    printf("%llu\n", (unsigned long long)(seen[0] | seen[1] | seen[2] | seen[3]));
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
# 32-byte loads where the processor has them, as Gopscan's search uses.
wide=
! grep -qw avx2 /proc/cpuinfo 2>/dev/null || wide=-mavx2
# shellcheck disable=SC2086 # empty or one option
cc -O2 $wide -DTOUCH -o "$work/floor" "$work/readloop.c"
cat > "$work/qtonly.cpp" <<'CPP'
#include <QString>
int main(int, char **argv) { return QString::fromUtf8(argv[0]).isEmpty() ? 1 : 0; }
CPP
have_qt=no
# shellcheck disable=SC2046 # the options pkg-config prints
if command -v pkg-config > /dev/null 2>&1 && c++ -O2 -fPIC -o "$work/qtonly" "$work/qtonly.cpp" \
    $(pkg-config --cflags --libs Qt5Core) 2> /dev/null; then
    have_qt=yes
fi
have_models=no
if [ "${MODELS:-no}" = yes ] && [ -n "$wide" ]; then
    cc -O2 -pthread -o "$work/threadmodels" "$root/bench/threadmodels.c"
    have_models=yes
fi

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

# Prints the path of a 10-second clip of the format, encoded by ffmpeg at a bitrate of broadcast
# and disc streams, or nothing for a format ffmpeg can't encode.
encoded_clip() {
    command -v ffmpeg > /dev/null 2>&1 || return 0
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
    vc1)
        padded_vc1 "$clip" "$video"/*.vc1 && echo "$clip"
        return 0
        ;;
    *) return 0 ;;
    esac
    # shellcheck disable=SC2086 # options split on purpose
    ffmpeg -loglevel error -y $picture $codec "$clip" && echo "$clip"
}

# Writes the VC-1 streams given after the output path, each frame followed by 20-180 KB of
# random payload: bytes as compressed data has them, with no two zero bytes in a row, as the
# encoder's escaping leaves no start code inside a unit. Only a frame's first bytes are read.
padded_vc1() {
    python3 - "$@" <<'PY'
import random, re, sys
output, inputs = sys.argv[1], sys.argv[2:]
rng = random.Random(1)
payload = rng.randbytes(4 << 20)
while b"\0\0" in payload:
    payload = payload.replace(b"\0\0", b"\0\x80")
stream = b"".join(open(path, "rb").read() for path in inputs)
units = re.split(b"(?=\0\0\1)", stream)
with open(output, "wb") as out:
    for unit in units:
        out.write(unit)
        if unit[:4] == b"\0\0\1\x0d":
            size = rng.randrange(20000, 180000)
            start = rng.randrange(len(payload) - size)
            # A nonzero byte on each side: no zero of the unit's end or of the payload's edges
            # joins another to begin a start code.
            out.write(b"\x80" + payload[start:start + size] + b"\x80")
PY
}

video="$root/samples/video"
echo "making inputs of $size bytes in $work"
for format in $formats; do
    clip=
    [ "${INPUTS:-}" = samples ] || clip=$(encoded_clip "$format")
    if [ -n "$clip" ]; then
        case $format in
        vc1) echo "  $format: from the samples, frames padded to $(stat -c %s "$clip") bytes" ;;
        *) echo "  $format: from a clip of $(stat -c %s "$clip") bytes encoded by ffmpeg" ;;
        esac
        repeat_input "$work/big.$format" "$size" "$clip"
        rm -f "$clip"
    else
        repeat_input "$work/big.$format" "$size" "$video"/*."$format"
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
labels="$labels cat read floor start"
[ "$have_qt" = no ] || labels="$labels qt"
[ "$have_models" = no ] || labels="$labels one reader alternate"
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
    set -- "$@" -- cat cat "$input" -- read "$work/readloop" "$input" -- floor "$work/floor" "$input" \
        -- start "$gopscan" --version
    [ "$have_qt" = no ] || set -- "$@" -- qt "$work/qtonly"
    [ "$have_models" = no ] || set -- "$@" -- one "$work/threadmodels" one "$input" \
        -- reader "$work/threadmodels" reader "$input" \
        -- alternate "$work/threadmodels" alternate "$input"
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
    # shellcheck disable=SC2154 # set by timing.py
    least=$(figure "'%.4f' % (a + b)" "$w_floor" "$w_start")
    echo "$format: gopscan / cat: wall $(ratio "$w_gopscan" "$w_cat"), CPU $(ratio "$c_gopscan" "$c_cat")" \
        "(aim: at most 1.1); floor + start / cat, the least for a scan on one thread that starts as Gopscan:" \
        "wall $(ratio "$least" "$w_cat")"
    # shellcheck disable=SC2154 # set by timing.py
    [ "$have_qt" = no ] || echo "$format: start / cat: wall $(ratio "$w_start" "$w_cat"), of which" \
        "loading Qt Core (qt / cat): $(ratio "$w_qt" "$w_cat")"
    # shellcheck disable=SC2154 # set by timing.py
    [ "$have_models" = no ] || echo "$format: two threads over one: reader / one: wall" \
        "$(ratio "$w_reader" "$w_one"), CPU $(ratio "$c_reader" "$c_one"); alternate / one: wall" \
        "$(ratio "$w_alternate" "$w_one"), CPU $(ratio "$c_alternate" "$c_one")"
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
