# Sourced by the benchmarks: sets $work to the folder given as first argument
# (kept afterwards) or to a new folder under /tmp that is removed at exit.
# Expects $bench_name.
if [ $# -ge 1 ]; then
    work=$1
    mkdir -p "$work"
else
    work=$(mktemp -d "/tmp/$bench_name.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
