#!/bin/sh
# Regenerates the sample media of this folder from nothing: a VobSub pair
# (vobsub/) and raw video elementary streams with their frame counts (video/).
# Needs Debian 12's ffmpeg (with libx264), mjpegtools, dvdauthor (spumux), mkvtoolnix,
# fonts-dejavu-core and python3; installs what is missing when run as root.
# The build, the demo and the tests use the committed outputs and never run this.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
vobsub_dir="$here/vobsub"
video_dir="$here/video"
. "$here/spumux-render.sh"

install_missing_packages() {
    missing=""
    for pkg in ffmpeg mjpegtools dvdauthor mkvtoolnix fonts-dejavu-core python3; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $pkg"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages:$missing (run as root or install them)" >&2
        exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
}

# The subtitle text; times and line breaks are chosen so that cut lists have
# subtitles just inside and just outside their range bounds.
write_srt() {
    cat > "$1" <<'EOF'
1
00:00:02,500 --> 00:00:05,000
Good evening.

2
00:00:06,200 --> 00:00:09,800
Welcome to the harbour
at the end of the line.

3
00:00:10,100 --> 00:00:11,400
Who's there?

4
00:00:11,600 --> 00:00:13,000
Only me.

5
00:00:19,400 --> 00:00:23,000
The ferry leaves at noon.

6
00:00:27,750 --> 00:00:31,000
Café au lait, s'il vous plaît.

7
00:00:38,000 --> 00:00:41,500
Then we have an hour.

8
00:00:52,300 --> 00:00:55,000
Look at the lighthouse.

9
00:01:04,040 --> 00:01:07,600
It has stood there
for two hundred years.

10
00:01:08,000 --> 00:01:09,500
Longer.

11
00:01:28,900 --> 00:01:33,000
Nobody counts the years here.

12
00:01:47,000 --> 00:01:50,000
Is that the ferry?

13
00:02:05,500 --> 00:02:09,000
No, a fishing boat.

14
00:02:29,960 --> 00:02:32,000
Listen.

15
00:02:34,000 --> 00:02:37,500
Señor Núñez is waiting for us.

16
00:02:44,120 --> 00:02:46,000
Where?

17
00:02:46,300 --> 00:02:49,000
At the café by the pier.

18
00:03:02,000 --> 00:03:06,000
Tell him
the ferry is late
again.

19
00:03:12,500 --> 00:03:15,000
He knows.

20
00:03:31,000 --> 00:03:35,000
Goodbye.
EOF
}

# DVD program stream (black video, no audio) -> spumux renders the text as
# subpictures -> the subpicture stream goes into Matroska -> mkvextract
# writes the .idx/.sub pair.
make_vobsub() {
    work="$tmp/vobsub"
    mkdir -p "$work" "$vobsub_dir"
    write_srt "$vobsub_dir/sample.srt"
    ffmpeg -nostdin -hide_banner -v error -y \
        -f lavfi -i color=c=black:s=720x576:r=25:d=220 \
        -target pal-dvd -an -b:v 300k -g 25 "$work/video.mpg"

    render_srt "$vobsub_dir/sample.srt" 0 "$work/video.mpg" "$work/subbed.mpg" "$work"

    # The program stream starts at the muxer's preload delay, not at 0;
    # keeping the input times and subtracting that start puts every
    # subtitle at its .srt time. Re-encoding (rather than copying) the
    # subpictures gives the track a size and palette header, which
    # mkvextract writes into the .idx like a ripped index has them.
    start=$(ffprobe -v error -show_entries format=start_time -of csv=p=0 "$work/subbed.mpg")
    ffmpeg -nostdin -hide_banner -v error -y -copyts -canvas_size 720x576 \
        -i "$work/subbed.mpg" -map 0:s:0 -c:s dvdsub -output_ts_offset "-$start" \
        -fflags +bitexact "$work/subs.mkv"
    rm -f "$vobsub_dir/sample.idx" "$vobsub_dir/sample.sub"
    mkvextract "$work/subs.mkv" tracks "0:$vobsub_dir/sample.idx" > /dev/null
}

x264() {
    out=$1
    shift
    ffmpeg -nostdin -hide_banner -v error -y "$@" -c:v libx264 -threads 1 \
        -preset medium -crf 30 -fflags +bitexact -f h264 "$video_dir/$out"
}

# Extra codec flags go in $3 (e.g. +ilme+ildct): a second -flags option
# would replace the first rather than add to it.
lavc() {
    out=$1
    format=$2
    flags=$3
    shift 3
    ffmpeg -nostdin -hide_banner -v error -y "$@" -threads 1 -b:v 300k \
        -fflags +bitexact -flags:v "+bitexact$flags" -f "$format" "$video_dir/$out"
}

make_video() {
    mkdir -p "$video_dir"
    progressive="testsrc2=size=352x288:rate=25"
    # Two fields from two moments: 50 progressive frames/s woven into 25 interlaced.
    interlaced="testsrc2=size=352x288:rate=50,tinterlace=mode=interleave_top"

    x264 h264-ipb.264 -f lavfi -i "$progressive" -frames:v 97 \
        -g 25 -keyint_min 25 -bf 3 -x264-params scenecut=0:open-gop=0
    x264 h264-slices.264 -f lavfi -i "$progressive" -frames:v 60 \
        -g 30 -bf 2 -x264-params slices=4:scenecut=0:open-gop=0
    x264 h264-interlaced.264 -f lavfi -i "$interlaced" -frames:v 50 \
        -g 25 -bf 2 -top 1 -flags +ildct+ilme -x264-params interlaced=1:tff=1:scenecut=0:open-gop=0
    # Keyframes only where forced, and each one an IDR picture.
    x264 h264-aud-idr.264 -f lavfi -i "$progressive" -frames:v 120 \
        -force_key_frames 0,0.52,1.8,2.0,3.36 -forced-idr 1 -bf 3 \
        -x264-params aud=1:keyint=300:min-keyint=1:scenecut=0:open-gop=0

    lavc mpeg2-progressive.m2v mpeg2video "" -f lavfi -i "$progressive" -frames:v 75 \
        -c:v mpeg2video -g 12 -bf 2
    lavc mpeg2-interlaced.m2v mpeg2video +ilme+ildct -f lavfi -i "$interlaced" -frames:v 50 \
        -c:v mpeg2video -g 12 -bf 2 -top 1
    lavc mpeg4-nob.m4v m4v "" -f lavfi -i "$progressive" -frames:v 60 \
        -c:v mpeg4 -g 25 -bf 0
    lavc mpeg4-bframes.m4v m4v "" -f lavfi -i "$progressive" -frames:v 73 \
        -c:v mpeg4 -g 25 -bf 2

    write_vc1 "$video_dir/vc1-synthetic.vc1"
}

# No VC-1 encoder ships with Debian, so the stream is laid out by hand:
# Advanced profile sequence header and entry point (interlace allowed),
# frames that are progressive, split into slices, or coded as two fields,
# user data, repeated headers and an end of sequence. Picture data is
# filler without two zero bytes in a row, so no start code appears by
# accident; it is not decodable.
write_vc1() {
    python3 - "$1" <<'EOF'
import sys

SEQUENCE, ENTRY, FRAME, FIELD, SLICE = 0x0F, 0x0E, 0x0D, 0x0C, 0x0B
ENTRY_USER_DATA, END_OF_SEQUENCE = 0x1E, 0x0A


def bits_to_bytes(fields):
    """Packs (value, width) pairs MSB first and closes with the 0x80 flush byte."""
    text = "".join(format(value, "0%db" % width) for value, width in fields)
    text += "1"
    text += "0" * (-len(text) % 8)
    return bytes(int(text[i:i + 8], 2) for i in range(0, len(text), 8))


SEQUENCE_HEADER = bits_to_bytes([
    (3, 2),              # profile: advanced
    (1, 3),              # level 1
    (1, 2),              # 4:2:0
    (7, 3), (31, 5), (0, 1),
    (352 // 2 - 1, 12),  # max coded width
    (288 // 2 - 1, 12),  # max coded height
    (0, 1),              # pulldown
    (1, 1),              # interlace
    (0, 1), (0, 1),
    (1, 1),              # reserved
    (0, 1), (0, 1), (0, 1),
])
ENTRY_POINT = bits_to_bytes([
    (0, 1), (1, 1),      # broken link, closed entry
    (0, 1), (0, 1), (1, 1), (0, 1), (0, 1),
    (0, 2), (1, 1), (0, 1), (0, 2),
    (0, 1),              # no coded size
    (0, 1), (0, 1),      # no range mapping
])


class Filler:
    """Deterministic bytes 0x01..0xFF: no zero byte, so never a start code."""

    def __init__(self):
        self.state = 2463534242

    def take(self, count):
        out = bytearray()
        for _ in range(count):
            self.state ^= (self.state << 13) & 0xFFFFFFFF
            self.state ^= self.state >> 17
            self.state ^= (self.state << 5) & 0xFFFFFFFF
            out.append(1 + self.state % 255)
        return bytes(out)


filler = Filler()
units = []


def unit(code, payload):
    units.append(b"\x00\x00\x01" + bytes([code]) + payload)


def picture(kind, size):
    """kind: 'p' one slice, 's<n>' n slices, 'f' two fields, 'fs' two fields of two slices."""
    slices = int(kind[1:]) if kind.startswith("s") else 1
    fields = 2 if kind.startswith("f") else 1
    per_field = 2 if kind == "fs" else slices
    for field in range(fields):
        unit(FRAME if field == 0 else FIELD, filler.take(size // (fields * per_field)))
        for _ in range(per_field - 1):
            unit(SLICE, filler.take(size // (fields * per_field)))


sequences = [
    ["p", "p", "p", "s3", "f", "p", "fs", "p"],
    ["f", "f", "p", "s2", "p", "f", "p", "p", "p", "fs"],
    ["s4", "p", "p", "f", "p", "p", "p"],
]
for number, kinds in enumerate(sequences):
    unit(SEQUENCE, SEQUENCE_HEADER)
    unit(ENTRY, ENTRY_POINT)
    if number == 0:
        unit(ENTRY_USER_DATA, b"sample stream, filler pictures\x80")
    for index, kind in enumerate(kinds):
        picture(kind, 720 if index == 0 else 96 + 37 * index)
unit(END_OF_SEQUENCE, b"")

stream = b"".join(units)
if stream.count(b"\x00\x00") != len(units):
    sys.exit("filler produced a start code")
with open(sys.argv[1], "wb") as out:
    out.write(stream)
EOF
}

# Occurrences of the 4-byte start code 00 00 01 <suffix> in a file.
start_codes() {
    python3 -c 'import sys; print(open(sys.argv[1], "rb").read().count(b"\0\0\1" + bytes([int(sys.argv[2], 16)])))' "$1" "$2"
}

# The readers below write to a file first (or into a variable), so that one that fails
# stops the script: a pipe's status is its last command's.

# Prints "<pictures> <slices> <idr list>" as the bitstream parser sees them:
# slices with first_mb_in_slice 0, all slices, and the decode-order numbers
# (from 0) of the IDR pictures.
h264_pictures() {
    ffmpeg -nostdin -hide_banner -i "$1" -c copy -bsf:v trace_headers -f null - > "$tmp/trace" 2>&1 || return
    awk '/ nal_unit_type / { type = $NF }
             / first_mb_in_slice / { slices++ }
             / first_mb_in_slice / && $NF == 0 {
                 if (type == 5) idr = idr (idr == "" ? "" : ",") pictures + 0
                 pictures++
             }
             END { print pictures + 0, slices + 0, idr }' "$tmp/trace"
}

# Prints "<frame pictures> <field pictures>" from the picture coding extensions.
mpeg2_pictures() {
    ffmpeg -nostdin -hide_banner -i "$1" -c copy -bsf:v trace_headers -f null - > "$tmp/trace" 2>&1 || return
    awk '/ picture_structure / { if ($NF == 3) frames++; else fields++ }
             END { print frames + 0, fields + 0 }' "$tmp/trace"
}

probe() {
    probed=$(ffprobe -v quiet -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 $3 "$1") || return
    printf '%s' "$probed" | tr -d ',\n'
}

write_counts() {
    tsv="$video_dir/ffprobe-counts.tsv"
    printf 'file\tcodec\tnb_read_frames\tnb_read_packets\tpictures\tnote\n' > "$tsv"
    for path in "$video_dir"/*.264 "$video_dir"/*.m2v "$video_dir"/*.m4v "$video_dir"/*.vc1; do
        name=$(basename "$path")
        # The structure samples have their own counts (make-structure-samples.sh).
        case "$name" in
        h264-bpyramid.264 | h264-open-gop.264 | h264-intra-refresh.264) continue ;;
        mpeg2-closed-gop.m2v | mpeg2-pulldown.m2v | mpeg4-closed-gov.m4v) continue ;;
        mpeg4-xvid-gmc.m4v | h264-fields-synthetic.264 | mpeg2-fields-synthetic.m2v) continue ;;
        mpeg4-vops-synthetic.m4v | vc1-structure-synthetic.vc1) continue ;;
        esac
        codec=$(probe "$path" codec_name "")
        frames=$(probe "$path" nb_read_frames -count_frames)
        packets=$(probe "$path" nb_read_packets -count_packets)
        case "$name" in
        *.264)
            traced=$(h264_pictures "$path")
            set -- $traced
            pictures=$1
            note="slice NAL units: $2, of which $1 with first_mb_in_slice 0; IDR at pictures ${3:-none} (decode order, from 0)"
            ;;
        *.m2v)
            traced=$(mpeg2_pictures "$path")
            set -- $traced
            pictures=$1
            note="picture coding extensions: $1 frame pictures, $2 field pictures; $(start_codes "$path" 00) picture start codes"
            ;;
        *.m4v)
            pictures=$(start_codes "$path" b6)
            note="VOP start codes 00 00 01 B6: $pictures"
            ;;
        *.vc1)
            pictures=$(start_codes "$path" 0d)
            note="designed: $pictures frame start codes 00 00 01 0D, $(start_codes "$path" 0c) field, $(start_codes "$path" 0b) slice, $(start_codes "$path" 0f) sequence, $(start_codes "$path" 0e) entry point start codes; filler picture data, not decodable"
            ;;
        esac
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${codec:-?}" "${frames:-?}" "${packets:-?}" "$pictures" "$note" >> "$tsv"
    done
}

install_missing_packages
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
make_vobsub
sh "$here/make-multilang-samples.sh"
make_video
write_counts
sh "$here/make-hevc-samples.sh" > /dev/null
sh "$here/make-structure-samples.sh"
echo "subtitles: $(grep -c '^timestamp:' "$vobsub_dir/sample.idx") in $vobsub_dir/sample.idx"
cat "$video_dir/ffprobe-counts.tsv"
