# What a cut keeps of one subtitle track, for the check scripts: reads the
# track's packets as "time_ms position data_hash" lines (in file order) and
# prints "new_time_ms data_hash" for each subtitle that a range of the cut list
# holds (start inclusive, end exclusive; the first range in list order
# decides), moved to time - range start + the lengths of the ranges listed
# before it. With -v sizes=FILE and -v sub_size=N it also writes there the
# summed bytes of the kept entries (each reaching up to the next one).
# usage: awk -v cutlist=LIST [-v sizes=FILE -v sub_size=N] -f cut-expectation.awk PACKETS
function ms(code,   f) {
    gsub(/[ \t]/, "", code)
    split(code, f, ":")
    return ((f[1] * 60 + f[2]) * 60 + f[3]) * 1000 + f[4]
}
BEGIN {
    n = split(cutlist, items, ",")
    ranges = 0
    for (i = 1; i <= n; i++) {
        if (items[i] == "") continue
        split(items[i], part, "-")
        ranges++
        start[ranges] = ms(part[1])
        end[ranges] = ms(part[2])
    }
}
{ time[NR] = $1; pos[NR] = $2; hash[NR] = $3 }
END {
    kept = 0
    for (k = 1; k <= NR; k++) {
        size = (k < NR ? pos[k + 1] : sub_size) - pos[k]
        before = 0
        for (r = 1; r <= ranges; r++) {
            if (start[r] <= time[k] && time[k] < end[r]) {
                print time[k] - start[r] + before, hash[k]
                kept += size
                break
            }
            before += end[r] - start[r]
        }
    }
    if (sizes != "") print kept > sizes
}
