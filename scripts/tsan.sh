#!/bin/sh
# Runs Gopscan built with ThreadSanitizer (into build-tsan/) on the bundled samples and on
# generated inputs of TSAN_SIZE bytes (default 268435456) whose pictures are tens of KB, so
# that a file is read by two threads; each is read as a file and through a named pipe. Every
# run must print exactly what the plain build (build/) prints, and TSan must report nothing.
# Work files go to a temporary folder, removed at the end.
set -eu
cd "$(dirname "$0")/.."
. scripts/repeatinput.sh
sh scripts/install-deps.sh test
TARGETS=gopscan sh scripts/build.sh
BUILD_DIR=build-tsan TARGETS=gopscan sh scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer"
plain="$PWD/build/bin/gopscan"
tsan="$PWD/build-tsan/bin/gopscan"
size="${TSAN_SIZE:-268435456}"
# A report ends the run at once with status 66, which no Gopscan run has.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66${TSAN_OPTIONS:+ $TSAN_OPTIONS}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs both builds on $1 (read as a file, or through a named pipe of the same name when $2 is
# "pipe") with "structure json" and compares every byte both print.
compare() {
    input=$1
    how=$2
    name=$(basename "$input")
    for build in plain tsan; do
        eval "binary=\$$build"
        if [ "$how" = pipe ]; then
            fifo="$work/pipe/$name"
            mkdir -p "$work/pipe"
            rm -f "$fifo"
            mkfifo "$fifo"
            cat "$input" > "$fifo" &
            writer=$!
            status=0
            (cd "$work/pipe" && "$binary" "$name" structure json) \
                > "$work/$build.out" 2> "$work/$build.err" || status=$?
            wait "$writer" || true
        else
            status=0
            (cd "$(dirname "$input")" && "$binary" "$name" structure json) \
                > "$work/$build.out" 2> "$work/$build.err" || status=$?
        fi
        echo "$status" > "$work/$build.status"
    done
    if [ "$(cat "$work/tsan.status")" = 66 ] || grep -q "ThreadSanitizer" "$work/tsan.err"; then
        cat "$work/tsan.err" >&2
        echo "ThreadSanitizer reported on $name ($how)" >&2
        exit 1
    fi
    for part in status out err; do
        if ! cmp -s "$work/plain.$part" "$work/tsan.$part"; then
            diff "$work/plain.$part" "$work/tsan.$part" | head -n 20 >&2 || true
            echo "the TSan build's $part differs from the plain build's on $name ($how)" >&2
            exit 1
        fi
    done
    echo "$name ($how): $(tail -n 1 "$work/plain.err"), status $(cat "$work/plain.status")"
}

echo "== bundled samples"
for sample in samples/video/*.264 samples/video/*.265 samples/video/*.m2v samples/video/*.m4v \
    samples/video/*.vc1; do
    compare "$PWD/$sample" file
    compare "$PWD/$sample" pipe
done

# Clips of 3 seconds at bitrates of broadcast streams: pictures of tens of KB.
echo "== generated inputs of $size bytes"
picture="-f lavfi -i testsrc2=size=1280x720:rate=25 -t 3"
ffmpeg -nostdin -loglevel error -y $picture -c:v libx264 -preset veryfast -b:v 8M -bf 3 -g 50 \
    "$work/clip.264"
ffmpeg -nostdin -loglevel error -y $picture -c:v mpeg2video -b:v 8M -maxrate 12M -bufsize 1835k \
    -bf 2 -g 12 "$work/clip.m2v"
for ending in 264 m2v; do
    repeat_input "$work/big.$ending" "$size" "$work/clip.$ending"
    rm -f "$work/clip.$ending"
    compare "$work/big.$ending" file
    compare "$work/big.$ending" pipe
    rm -f "$work/big.$ending"
done
echo "ThreadSanitizer found nothing"
