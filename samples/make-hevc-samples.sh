#!/bin/sh
# Regenerates the H.265 (HEVC) sample streams of video/ with Debian 12's
# ffmpeg and libx265, and their counts in video/hevc-counts.tsv. Called by
# make-samples.sh; runs on its own as well. The build, the demo and the tests
# use the committed outputs and never run this.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
video_dir="$here/video"

for tool in ffmpeg ffprobe; do
    command -v "$tool" > /dev/null 2>&1 || {
        echo "$tool is missing (apt-get install ffmpeg)" >&2
        exit 1
    }
done

# One frame thread and no thread pool (or one, where slices need wavefront
# processing), no version SEI: the output depends only on the package versions.
# Extra x265 parameters go in $2, the input and other options after it.
x265() {
    out=$1
    params=$2
    shift 2
    ffmpeg -nostdin -hide_banner -v error -y "$@" -c:v libx265 -preset fast -crf 32 \
        -fflags +bitexact \
        -x265-params "log-level=error:frame-threads=1:info=0:scenecut=0:$params" \
        -f hevc "$video_dir/$out"
}

make_video() {
    mkdir -p "$video_dir"
    progressive="testsrc2=size=352x288:rate=25"
    # Two fields from two moments, woven into 25 interlaced frames/s.
    interlaced="testsrc2=size=352x288:rate=50,tinterlace=mode=interleave_top"

    # Closed GOPs of 25 with 3 B-frames; up to two RADL pictures lead each IDR.
    x265 hevc-closed-gop.265 pools=none:wpp=0:keyint=25:min-keyint=25:open-gop=0:bframes=3:radl=2 \
        -f lavfi -i "$progressive" -frames:v 60
    # Open GOPs of 24: a CRA picture after the first IDR, with RASL pictures.
    x265 hevc-open-gop.265 pools=none:wpp=0:keyint=24:min-keyint=24:open-gop=1:bframes=3:b-adapt=0 \
        -f lavfi -i "$progressive" -frames:v 60
    # Four slices per picture; x265 needs wavefront processing for them.
    x265 hevc-slices.265 pools=1:wpp=1:keyint=20:min-keyint=20:slices=4:bframes=2 \
        -f lavfi -i "$progressive" -frames:v 40
    # Every picture an IDR picture with its own parameter sets.
    x265 hevc-intra.265 pools=none:wpp=0:keyint=1 -f lavfi -i "$progressive" -frames:v 12
    x265 hevc-10bit.265 pools=none:wpp=0:keyint=20 \
        -f lavfi -i "$progressive" -frames:v 40 -pix_fmt yuv420p10le
    # x265's field mode does nothing through ffmpeg unless the fields come in as pictures:
    # each field is then coded as a picture of its own (field_seq_flag 1, pic_struct 1 and 2).
    x265 hevc-fields.265 pools=none:wpp=0:interlace=tff:keyint=30 \
        -f lavfi -i "$interlaced" -frames:v 60 -vf separatefields
}

# The readers below write to a file first (or into a variable), so that one that fails
# stops the script: a pipe's status is its last command's.

# Prints "<pictures> <slice segments> <IRAP list> <fields>" as the bitstream
# parser sees them: slice segments of layer 0 with
# first_slice_segment_in_pic_flag 1, all slice segments, the decode-order
# numbers (from 0) of the IRAP pictures, and the pictures whose timing SEI
# says top or bottom field (pic_struct 1 or 2).
hevc_pictures() {
    ffmpeg -nostdin -hide_banner -i "$1" -c copy -bsf:v trace_headers -f null - > "$tmp/trace" 2>&1 || return
    awk '/ nal_unit_type / { type = $NF }
             / nuh_layer_id / { layer = $NF }
             / pic_struct / && ($NF == 1 || $NF == 2) { fields++ }
             / first_slice_segment_in_pic_flag / { segments++ }
             / first_slice_segment_in_pic_flag / && $NF == 1 && layer == 0 {
                 if (type >= 16 && type <= 23) irap = irap (irap == "" ? "" : ",") pictures + 0
                 pictures++
             }
             END { print pictures + 0, segments + 0, irap, fields + 0 }' "$tmp/trace"
}

probe() {
    probed=$(ffprobe -v quiet -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 $3 "$1") || return
    printf '%s' "$probed" | tr -d ',\n'
}

write_counts() {
    tsv="$video_dir/hevc-counts.tsv"
    printf 'file\tcodec\tnb_read_frames\tnb_read_packets\tpictures\tnote\n' > "$tsv"
    for path in "$video_dir"/*.265; do
        name=$(basename "$path")
        case "$name" in
        *-synthetic.*) continue ;; # make-structure-samples.sh's, not decodable
        esac
        traced=$(hevc_pictures "$path")
        set -- $traced
        profile=$(probe "$path" profile "")
        codec=$(probe "$path" codec_name "")
        frames=$(probe "$path" nb_read_frames -count_frames)
        packets=$(probe "$path" nb_read_packets -count_packets)
        note="slice segments: $2, of which $1 first in their picture; IRAP at pictures $3 (decode order, from 0); field pictures: $4; profile $profile"
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$codec" "$frames" "$packets" "$1" "$note" >> "$tsv"
    done
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
make_video
write_counts
cat "$video_dir/hevc-counts.tsv"
