#!/bin/sh
# Writes Gopscan's expected outputs in tests/e2e/expected/gopscan/ again from the build in
# ${BUILD_DIR:-build} (built first), each from the run that makes it, in samples/video/:
#   NAME.txt             standard error of `gopscan NAME`
#   NAME.list.txt        standard error of `gopscan NAME list`
#   NAME.structure.txt   standard error of `gopscan NAME structure json`
#   NAME.json            standard output of that run
# Only the files already there are written: adding a reference is adding its file (empty will
# do) first. These are Gopscan's own output, so read `git diff` before committing: the end-to-end
# test gopscan_references then checks the lines other readers give (see docs/testing.md).
set -eu
cd "$(dirname "$0")/.."
TARGETS=gopscan sh scripts/build.sh
gopscan="$PWD/${BUILD_DIR:-build}/bin/gopscan"
expected="$PWD/tests/e2e/expected/gopscan"

# Runs Gopscan on a sample with the options given after the two output files; a run that
# fails leaves the references as they were.
run() { # sample, standard error file, standard output file, options...
    sample=$1
    errors=$2
    output=$3
    shift 3
    if ! (cd samples/video && "$gopscan" "$sample" "$@") > "$output.new" 2> "$errors.new"; then
        echo "gopscan $sample $* fails:" >&2
        cat "$errors.new" >&2
        rm -f "$errors.new" "$output.new"
        exit 1
    fi
}

written=0
for file in "$expected"/*; do
    name=$(basename "$file")
    case "$name" in
    *.structure.txt)
        sample=${name%.structure.txt}
        run "$sample" "$file" "$expected/$sample.json" structure json
        mv "$file.new" "$file"
        mv "$expected/$sample.json.new" "$expected/$sample.json"
        written=$((written + 2))
        ;;
    *.list.txt)
        run "${name%.list.txt}" "$file" "$file.out" list
        mv "$file.new" "$file"
        rm -f "$file.out.new"
        written=$((written + 1))
        ;;
    *.json) ;; # written with its .structure.txt
    *.txt)
        run "${name%.txt}" "$file" "$file.out"
        mv "$file.new" "$file"
        rm -f "$file.out.new"
        written=$((written + 1))
        ;;
    esac
done
echo "wrote $written files in tests/e2e/expected/gopscan/; git diff shows what changed"
