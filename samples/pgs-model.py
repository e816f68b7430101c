#!/usr/bin/env python3
"""A plain model of a PGS cut, to check Vobtrim's .sup outputs against.

  pgs-model.py check INPUT.sup "cutlist" OUTPUT.sup

Decodes both streams as a player does (an epoch start or acquisition point empties the
decoder; every set shows the objects its composition lists, with the latest definitions of
its epoch), cuts the input's subtitles by the cut list (a set that shows objects starts one
at its PTS, lasting until the next set; kept when a range holds its start, first range in
list order; moved by the ranges laid end to end; its end moved the same and held inside
the range), and compares: the output's subtitles, in order, must have the expected start,
end and exactly the same picture (positions, windows, bitmap bytes, palette). Also checks
that set times ascend and that no DTS lies after its PTS. Prints, for ffprobe's check,
one line per expected subtitle: its start in microseconds, its number of rectangles and
which subtitle of the input it is (counted from 1).
"""
import hashlib
import struct
import sys

PDS, ODS, PCS, WDS, END = 0x14, 0x15, 0x16, 0x17, 0x80


def segments(data):
    at = 0
    while at < len(data):
        if data[at:at + 2] != b"PG":
            raise SystemExit("no PG at byte %d" % at)
        pts, dts, kind, size = struct.unpack(">IIBH", data[at + 2:at + 13])
        yield pts, dts, kind, data[at + 13:at + 13 + size]
        at += 13 + size


def display_sets(data):
    """[(pts, shown)]: shown is a tuple describing exactly what the set puts on screen."""
    objects, palettes, windows, fragments = {}, {}, {}, {}
    sets = []
    current = None
    for pts, dts, kind, payload in segments(data):
        if dts > pts:
            raise SystemExit("DTS %d after PTS %d" % (dts, pts))
        if kind == PCS:
            state = payload[7] & 0xC0
            if state:
                objects, palettes, windows = {}, {}, {}
            count = payload[10]
            listed, at = [], 11
            for _ in range(count):
                object_id, window_id, flags, x, y = struct.unpack(">HBBHH", payload[at:at + 8])
                crop = payload[at + 8:at + 16] if flags & 0x80 else b""
                at += 16 if crop else 8
                listed.append((object_id, window_id, x, y, crop))
            current = (pts, payload[0:5], payload[9], listed)
        elif kind == WDS:
            for i in range(payload[0]):
                record = payload[1 + 9 * i:10 + 9 * i]
                windows[record[0]] = record
        elif kind == PDS:
            palettes[payload[0]] = payload[2:]
        elif kind == ODS:
            object_id = struct.unpack(">H", payload[0:2])[0]
            if payload[3] & 0x80:
                fragments[object_id] = bytearray(payload[7:])
            else:
                fragments[object_id] += payload[4:]
            if payload[3] & 0x40:
                objects[object_id] = bytes(fragments.pop(object_id))
        elif kind == END:
            pts_, video, palette_id, listed = current
            shown = tuple((x, y, crop, windows[window_id], hashlib.md5(objects[object_id]).hexdigest())
                          for object_id, window_id, x, y, crop in listed)
            picture = (video, hashlib.md5(palettes[palette_id]).hexdigest() if listed else "", shown)
            sets.append((pts_, picture, len(listed)))
    return sets


def ms(code):
    h, m, s, z = (int(p) for p in code.strip().split(":"))
    return ((h * 60 + m) * 60 + s) * 1000 + z


def expected(sets, cutlist):
    ranges = [(ms(a) * 90, ms(b) * 90) for a, b in (item.split("-") for item in cutlist.split(",") if item.strip())]
    kept = []
    ordinal = 0
    for index, (pts, picture, count) in enumerate(sets):
        if count == 0:
            continue
        ordinal += 1
        end = sets[index + 1][0] if index + 1 < len(sets) else None
        before = 0
        for start, stop in ranges:
            if start <= pts < stop:
                shift = before - start
                moved_end = stop if end is None else min(end, stop)
                kept.append((pts + shift, max(pts + shift, moved_end + shift), index, picture, count, ordinal))
                break
            before += stop - start
    kept.sort(key=lambda k: (k[0], k[2]))
    return [(start, end, picture, count, ordinal) for start, end, _, picture, count, ordinal in kept]


def actual(sets):
    out = []
    for index, (pts, picture, count) in enumerate(sets):
        if index and pts < sets[index - 1][0]:
            raise SystemExit("set at %d after one at %d" % (pts, sets[index - 1][0]))
        if count:
            end = sets[index + 1][0] if index + 1 < len(sets) else None
            out.append((pts, end, picture, count))
    return out


def main():
    if len(sys.argv) != 5 or sys.argv[1] != "check":
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as f:
        want = expected(display_sets(f.read()), sys.argv[3])
    with open(sys.argv[4], "rb") as f:
        got = actual(display_sets(f.read()))
    if len(want) != len(got):
        sys.exit("%d subtitles expected, %d written" % (len(want), len(got)))
    for number, (w, g) in enumerate(zip(want, got)):
        if w[0] != g[0] or w[1] != g[1]:
            sys.exit("subtitle %d: expected %d-%d, written %s-%s" % (number + 1, w[0], w[1], g[0], g[1]))
        if w[2] != g[2]:
            sys.exit("subtitle %d at %d: the picture differs from the input's" % (number + 1, w[0]))
    for start, _, _, count, ordinal in want:
        # ffprobe gives times in microseconds, rounded to the nearest, halves up.
        print("%d %d %d" % ((start * 200 + 9) // 18, count, ordinal))


if __name__ == "__main__":
    main()
