#!/usr/bin/env python3
"""Merges single-language VobSub pairs into one multi-language pair, as a DVD
rip holds them: one .sub whose packs stand in time order (so the packs of
subtitles shown at the same time interleave) and one .idx with an
"id: xx, index: N" section per language.

usage: merge-vobsub-tracks.py OUT_PREFIX LANG=PAIR.idx [LANG=PAIR.idx ...]
Each input .sub is an MPEG-2 program stream whose subtitles sit in private
stream 1 with substream 0x20; the N-th language gets substream 0x20 + N.
"""
import sys

PACK_START = b"\x00\x00\x01\xba"
PRIVATE_STREAM_1 = 0xBD
# A pack holds a DVD's subpicture data for about one video frame, so the
# continuation packs of a subtitle follow its first pack a frame apart.
PACK_SPACING_MS = 40

HEADER = """# VobSub index file, v7 (do not modify this line!)
#
# Settings for the whole stream; each language below has its own section.
size: 720x576
org: 0, 0
scale: 100%, 100%
alpha: 100%
smooth: OFF
fadein/out: 50, 50
align: OFF at LEFT TOP
time offset: 0
forced subs: OFF
palette: 000000, 0000ff, 00ff00, ff0000, ffff00, ff00ff, 00ffff, ffffff, 808000, 8080ff, 800080, 80ff80, 008080, ff8080, 555555, aaaaaa
custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000

# Language index in use
langidx: 0
"""


def read_entries(idx_path):
    entries = []
    for line in open(idx_path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("timestamp:"):
            code = line[len("timestamp:"):].split(",")[0].strip()
            h, m, s, ms = (int(part) for part in code.split(":"))
            entries.append((code, ((h * 60 + m) * 60 + s) * 1000 + ms, int(line.rsplit(":", 1)[1], 16)))
    return entries


def split_packs(sub):
    """The packs of a program stream, walked by their length fields."""
    packs = []
    at = 0
    while at < len(sub):
        if sub[at:at + 4] != PACK_START:
            sys.exit("no pack at %d" % at)
        end = at + 14 + (sub[at + 13] & 7)
        while end < len(sub) and sub[end:end + 4] != PACK_START:
            end += 6 + int.from_bytes(sub[end + 4:end + 6], "big")
        packs.append((at, sub[at:end]))
        at = end
    return packs


def with_substream(pack, substream):
    pack = bytearray(pack)
    at = 14 + (pack[13] & 7)
    while at < len(pack):
        if pack[at + 3] == PRIVATE_STREAM_1:
            pack[at + 9 + pack[at + 8]] = substream
        at += 6 + int.from_bytes(pack[at + 4:at + 6], "big")
    return bytes(pack)


def main():
    out_prefix, tracks = sys.argv[1], [arg.split("=", 1) for arg in sys.argv[2:]]
    merged = []  # (time key, track, subtitle number, pack number in subtitle, bytes)
    entries_of = []
    for track, (language, idx_path) in enumerate(tracks):
        entries = read_entries(idx_path)
        entries_of.append((language, entries))
        sub = open(idx_path[:-4] + ".sub", "rb").read()
        starts = [position for _, _, position in entries]
        number = -1
        count = 0
        for position, pack in split_packs(sub):
            if number + 1 < len(starts) and position == starts[number + 1]:
                number += 1
                count = 0
            merged.append((entries[number][1] + count * PACK_SPACING_MS, track, number, count,
                           with_substream(pack, 0x20 + track)))
            count += 1
    merged.sort(key=lambda pack: pack[:4])

    first_pack_at = {}
    position = 0
    with open(out_prefix + ".sub", "wb") as sub_out:
        for _, track, number, count, pack in merged:
            if count == 0:
                first_pack_at[(track, number)] = position
            sub_out.write(pack)
            position += len(pack)
    with open(out_prefix + ".idx", "w", encoding="utf-8", newline="\n") as idx_out:
        idx_out.write(HEADER)
        for track, (language, entries) in enumerate(entries_of):
            idx_out.write("\nid: %s, index: %d\n" % (language, track))
            for number, (code, _, _) in enumerate(entries):
                idx_out.write("timestamp: %s, filepos: %09x\n" % (code, first_pack_at[(track, number)]))


main()
