#!/bin/sh
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan into build-fuzz/ and runs
# each for FUZZ_SECONDS (default 60) from its seeds: tests/fuzz/corpus/<target>/ and, for the
# targets named below, the bundled samples. FUZZ_TARGETS (optional) names the targets to run.
# Any finding (crash, sanitizer report, broken property, memory over the limit, hang) fails
# the run; its input is kept in build-fuzz/findings/<target>/, the fuzzer's lines in
# build-fuzz/logs/<target>.log. Inputs found to be new grow build-fuzz/corpus/<target>/.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh build clang libclang-rt-14-dev
build=build-fuzz
BUILD_DIR=$build TARGETS=fuzzers sh scripts/build.sh -DVIDEOCUT_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
seconds="${FUZZ_SECONDS:-60}"
targets="${FUZZ_TARGETS:-$(cat "$build/bin/fuzz/targets")}"
# ASan keeps up to 256 MiB of freed blocks by default, which would count against the limit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Two bytes, big-endian, of a number below 65536.
be16() {
    printf "\\$(printf %o $(($1 / 256)))\\$(printf %o $(($1 % 256)))"
}

# Seeds made from samples/: a stream gets an options byte in front (0: count only,
# 3: list elements, no progress, 14: no progress, the structure and its report); each subtitle pair is framed with some cut lists (the
# last one out of time order); the pack walk gets slices of whole 2048-byte packs with
# four subtitle positions in the slice in front.
sample_seeds() {
    case "$1" in
    gopscan_*)
        for stream in samples/video/*."${1#gopscan_}"; do
            [ -f "$stream" ] || continue
            printf '\000' | cat - "$stream" >"$2/$(basename "$stream").0"
            printf '\003' | cat - "$stream" >"$2/$(basename "$stream").3"
            printf '\016' | cat - "$stream" >"$2/$(basename "$stream").14"
        done
        ;;
    vobtrim_cut)
        for pair in sample two-languages; do
            n=0
            for cutlist in 00:00:20:000-00:01:30:000,00:02:30:000-00:03:10:000 \
                00:00:00:000-00:00:30:000 00:01:00:000-00:01:00:000,00:03:00:000-00:09:00:000 \
                00:01:00:000-00:01:45:000,00:00:05:000-00:00:40:000; do
                n=$((n + 1))
                { echo "$cutlist"; cat "samples/vobsub/$pair.idx"; printf '\n--sub--\n'; cat "samples/vobsub/$pair.sub"; } \
                    >"$2/$pair.$n"
            done
        done
        ;;
    vobtrim_packwalk)
        while read -r name sub firstPack packs p1 p2 p3 p4; do
            { be16 "$p1"; be16 "$p2"; be16 "$p3"; be16 "$p4"
              dd if="samples/vobsub/$sub" bs=2048 skip="$firstPack" count="$packs" 2>/dev/null; } >"$2/$name"
        done <<EOF
sample-start sample.sub 0 5 0 2048 6144 8192
two-languages-start two-languages.sub 0 8 0 2048 4096 6144
two-languages-interleaved two-languages.sub 16 6 0 2048 4096 8192
two-languages-end two-languages.sub 22 4 0 2048 4096 6144
EOF
        ;;
    esac
}

failed=""
for target in $targets; do
    seeds="$build/seeds/$target"
    work="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/logs/$target.log"
    rm -rf "$seeds" "$findings"
    mkdir -p "$seeds" "$work" "$findings" "$build/logs"
    sample_seeds "$target" "$seeds"
    echo "== fuzzing $target for ${seconds} s"
    if "$build/bin/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=256 \
        -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$work" "$seeds" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    else
        tail -n 60 "$log"
        echo "FINDING in $target: input kept in $findings/, log in $log"
        failed="$failed $target"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed" >&2
    exit 1
fi
echo "fuzzing found nothing"
