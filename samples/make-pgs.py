#!/usr/bin/env python3
"""Writes PGS subtitle streams (.sup) for the samples, tests and benchmarks.

A stream is display sets of segments: "PG", PTS, DTS (90 kHz), type, size, payload.
Bitmaps are run-length coded as PGS codes them; palettes are Y Cr Cb A entries.

  make-pgs.py sample NAME OUT.sup   one of the named samples below
  make-pgs.py film COUNT OUT.sup    COUNT subtitles of about 33 KB each, two hours long
"""
import random
import struct
import sys

PDS, ODS, PCS, WDS, END = 0x14, 0x15, 0x16, 0x17, 0x80
NORMAL, ACQUISITION_POINT, EPOCH_START = 0x00, 0x40, 0x80
TICKS_PER_MS = 90
WIDTH, HEIGHT, FRAME_RATE = 1920, 1080, 0x10  # 23.976


def segment(kind, pts, dts, payload):
    return b"PG" + struct.pack(">IIBH", pts, dts, kind, len(payload)) + payload


def composition(number, state, objects, palette_id=0, palette_update=False):
    """objects: (object_id, window_id, x, y[, crop x, y, w, h])"""
    out = struct.pack(">HHBHBBBB", WIDTH, HEIGHT, FRAME_RATE, number & 0xFFFF, state,
                      0x80 if palette_update else 0, palette_id, len(objects))
    for obj in objects:
        object_id, window_id, x, y = obj[:4]
        crop = obj[4:]
        out += struct.pack(">HBBHH", object_id, window_id, 0x80 if crop else 0, x, y)
        if crop:
            out += struct.pack(">HHHH", *crop)
    return out


def windows(defs):
    """defs: (window_id, x, y, w, h)"""
    return bytes([len(defs)]) + b"".join(struct.pack(">BHHHH", *d) for d in defs)


def palette(palette_id, version, alpha=255):
    entries = [(0, 16, 128, 128, 0), (1, 235, 128, 128, alpha), (2, 16, 128, 128, alpha),
               (3, 81, 90, 240, alpha)]
    return bytes([palette_id, version]) + b"".join(bytes(e) for e in entries)


def rle_line(pixels):
    out = bytearray()
    i = 0
    while i < len(pixels):
        colour = pixels[i]
        run = 1
        while i + run < len(pixels) and pixels[i + run] == colour and run < 16383:
            run += 1
        if colour == 0:
            out += bytes([0, run]) if run < 64 else bytes([0, 0x40 | run >> 8, run & 0xFF])
        elif run < 3:
            out += bytes([colour]) * run
        elif run < 64:
            out += bytes([0, 0x80 | run, colour])
        else:
            out += bytes([0, 0xC0 | run >> 8, run & 0xFF, colour])
        i += run
    return bytes(out + b"\0\0")


def bitmap(width, height, seed, noise=0.0):
    """A framed box with stripes, different for every seed; noise adds single pixels."""
    rng = random.Random(seed)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y in (0, height - 1) or x in (0, width - 1):
                row.append(2)
            elif (x // 4 + y // 3 + seed) % 5 == 0:
                row.append(1)
            elif noise and rng.random() < noise:
                row.append(rng.choice((1, 2, 3)))
            else:
                row.append(0)
        rows.append(row)
    return b"".join(rle_line(r) for r in rows)


def objects(object_id, version, width, height, data, parts=1):
    """The object definition payloads of one object, split into parts segments."""
    body = struct.pack(">HH", width, height) + data
    size = len(body)
    step = max(1, -(-size // parts))
    limit = 0xFFFF - 11
    chunks = []
    at = 0
    while at < size:
        chunks.append(body[at:at + min(step, limit)])
        at += len(chunks[-1])
    payloads = []
    for index, chunk in enumerate(chunks):
        flags = (0x80 if index == 0 else 0) | (0x40 if index == len(chunks) - 1 else 0)
        head = struct.pack(">HBB", object_id, version, flags)
        if index == 0:
            head += struct.pack(">I", size)[1:]
        payloads.append(head + chunk)
    return payloads


class Stream:
    def __init__(self, dts_zero):
        self.out = bytearray()
        self.dts_zero = dts_zero
        self.number = 0

    def display_set(self, ms, state, shown, window_defs=(), palettes=(), object_defs=(),
                    palette_id=0, palette_update=False, extra_ticks=0):
        """object_defs: (object_id, version, width, height, data, parts)"""
        pts = ms * TICKS_PER_MS + extra_ticks
        # Decoding takes time: a set's segments are decoded a little before they show.
        dts = 0 if self.dts_zero else max(0, pts - 900)
        self.out += segment(PCS, pts, dts, composition(self.number, state, shown, palette_id, palette_update))
        self.number += 1
        if window_defs:
            self.out += segment(WDS, pts, dts, windows(window_defs))
        for palette_id_, version, alpha in palettes:
            self.out += segment(PDS, pts, dts, palette(palette_id_, version, alpha))
        for object_id, version, width, height, data, parts in object_defs:
            for payload in objects(object_id, version, width, height, data, parts):
                self.out += segment(ODS, pts, dts, payload)
        self.out += segment(END, pts, 0 if self.dts_zero else dts, b"")


BOTTOM = (0, 760, 900, 400, 60)
TOP = (1, 760, 100, 400, 60)


def one_window_subtitles(stream, times, first_object=0, parts=1, state=EPOCH_START):
    """Each subtitle its own epoch, cleared by a set of its own."""
    for index, (start, end) in enumerate(times):
        data = bitmap(400, 60, first_object + index)
        stream.display_set(start, state, [(index % 2, 0, 760, 900)], [BOTTOM], [(0, 0, 255)],
                           [(index % 2, 0, 400, 60, data, parts)], extra_ticks=index * 7)
        stream.display_set(end, NORMAL, [], [BOTTOM], extra_ticks=index * 7)


def sample_simple():
    """One set per subtitle, each cleared by its own set; DTS set."""
    stream = Stream(dts_zero=False)
    one_window_subtitles(stream, [(5000, 8000), (12500, 15000), (20000, 24000), (31000, 33500),
                                  (40000, 44000), (61000, 64000), (70000, 71000), (95000, 99000),
                                  (118000, 121000), (150000, 153000)])
    return stream.out


def sample_epoch():
    """One epoch with normal sets and acquisition points showing objects defined earlier; DTS 0."""
    stream = Stream(dts_zero=True)
    a = (0, 0, 400, 60, bitmap(400, 60, 10), 1)
    b = (1, 0, 400, 60, bitmap(400, 60, 11), 1)
    a2 = (0, 1, 400, 60, bitmap(400, 60, 12), 1)
    shown_a = [(0, 0, 760, 900)]
    shown_b = [(1, 0, 760, 900)]
    stream.display_set(4000, EPOCH_START, shown_a, [BOTTOM], [(0, 0, 255)], [a, b])
    stream.display_set(7000, NORMAL, [], [BOTTOM])
    stream.display_set(10000, NORMAL, shown_b, [BOTTOM])           # b, defined at 4 s
    stream.display_set(13000, NORMAL, shown_a)                      # a, no window definition
    stream.display_set(16000, NORMAL, [], [BOTTOM])
    stream.display_set(20000, ACQUISITION_POINT, shown_a, [BOTTOM], [(0, 1, 255)], [a2, b])
    stream.display_set(23000, NORMAL, shown_b, [BOTTOM])           # b again, from 20 s
    stream.display_set(26000, NORMAL, [], [BOTTOM])
    stream.display_set(30000, NORMAL, shown_a, [BOTTOM])           # a, version 1
    stream.display_set(33000, NORMAL, [], [BOTTOM])
    stream.display_set(40000, EPOCH_START, shown_b, [BOTTOM], [(0, 0, 255)], [b])
    stream.display_set(44000, NORMAL, [], [BOTTOM])
    return stream.out


def sample_fades():
    """Subtitles that fade in and out by palette-only updates."""
    stream = Stream(dts_zero=False)
    for index, start in enumerate((3000, 15000, 40000)):
        shown = [(0, 0, 760, 900)]
        data = (0, 0, 400, 60, bitmap(400, 60, 20 + index), 1)
        stream.display_set(start, EPOCH_START, shown, [BOTTOM], [(0, 0, 64)], [data])
        for step, alpha in enumerate((128, 192, 255, 192, 128, 64)):
            stream.display_set(start + 500 * (step + 1), NORMAL, shown, palettes=[(0, step + 1, alpha)],
                               palette_update=True)
        stream.display_set(start + 4000, NORMAL, [], [BOTTOM])
    return stream.out


def sample_windows():
    """Two windows with an object each; the large objects split over several segments."""
    stream = Stream(dts_zero=False)
    both = [TOP, BOTTOM]
    for index, (start, end) in enumerate(((2000, 6000), (9000, 12000), (16000, 21000), (27000, 30000))):
        top = (0, 0, 400, 60, bitmap(400, 60, 30 + index, noise=0.3), 3)
        bottom = (1, 0, 400, 60, bitmap(400, 60, 40 + index), 2)
        shown = [(0, 1, 760, 100), (1, 0, 760, 900, 0, 0, 400, 40)] if index % 2 else [(0, 1, 760, 100), (1, 0, 760, 900)]
        stream.display_set(start, EPOCH_START, shown, both, [(0, 0, 255)], [top, bottom])
        # Halfway the top line goes and the bottom one stays.
        stream.display_set((start + end) // 2, NORMAL, [(1, 0, 760, 900)], both)
        stream.display_set(end, NORMAL, [], both)
    return stream.out


def film(count):
    """A two-hour film: count subtitles, each an epoch start with a ~33 KB bitmap, and its clearing set."""
    stream = Stream(dts_zero=False)
    bitmaps = [bitmap(600, 60, seed, noise=0.5) for seed in range(8)]
    length_ms = 2 * 3600 * 1000
    step = length_ms // (count + 1)
    for index in range(count):
        start = 1000 + index * step
        data = (0, 0, 600, 60, bitmaps[index % len(bitmaps)], 1)
        stream.display_set(start, EPOCH_START, [(0, 0, 660, 900)], [(0, 660, 900, 600, 60)],
                           [(0, 0, 255)], [data])
        stream.display_set(start + step * 2 // 3, NORMAL, [], [(0, 660, 900, 600, 60)])
    return stream.out


SAMPLES = {"simple": sample_simple, "epoch": sample_epoch, "fades": sample_fades, "windows": sample_windows}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("sample", "film"):
        sys.exit(__doc__)
    data = SAMPLES[sys.argv[2]]() if sys.argv[1] == "sample" else film(int(sys.argv[2]))
    with open(sys.argv[3], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
