# Sourced by the benchmark and the ThreadSanitizer run. repeat_input OUTPUT SIZE STREAM...
# concatenates the streams again and again, then cuts the result to SIZE bytes.
repeat_input() {
    output=$1
    wanted=$2
    shift 2
    cat "$@" > "$output.part"
    while [ "$(stat -c %s "$output.part")" -lt "$wanted" ]; do
        cat "$output.part" "$output.part" > "$output.next"
        mv "$output.next" "$output.part"
    done
    head -c "$wanted" "$output.part" > "$output"
    rm -f "$output.part"
}
