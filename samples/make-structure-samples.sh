#!/bin/sh
# Regenerates the streams the structure report is checked on, and
# video/structure-counts.tsv: the picture types and key frames ffprobe decodes
# in each of them and in the other encoder samples. Streams from Debian 12's
# ffmpeg (libx264, libxvid, its MPEG-2 and MPEG-4 encoders) and mjpegtools'
# mpeg2enc; the synthetic ones from write-structure-streams.py. Called by
# make-samples.sh; runs on its own as well. The build, the demo and the tests
# use the committed outputs and never run this.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
video_dir="$here/video"

for tool in ffmpeg ffprobe mpeg2enc python3; do
    command -v "$tool" > /dev/null 2>&1 || {
        echo "$tool is missing (apt-get install ffmpeg mjpegtools python3)" >&2
        exit 1
    }
done

progressive="testsrc2=size=176x144:rate=25"
film="testsrc2=size=352x288:rate=24000/1001"

x264() {
    out=$1
    shift
    ffmpeg -nostdin -hide_banner -v error -y "$@" -c:v libx264 -threads 1 \
        -preset medium -crf 30 -fflags +bitexact -f h264 "$video_dir/$out"
}

lavc() {
    out=$1
    format=$2
    flags=$3
    shift 3
    ffmpeg -nostdin -hide_banner -v error -y "$@" -threads 1 -b:v 200k \
        -fflags +bitexact -flags:v "+bitexact$flags" -f "$format" "$video_dir/$out"
}

make_video() {
    mkdir -p "$video_dir"
    # B-pyramid: B pictures that other B pictures refer to.
    x264 h264-bpyramid.264 -f lavfi -i "$progressive" -frames:v 60 \
        -g 30 -bf 3 -x264-params b-pyramid=normal:scenecut=0:open-gop=0
    # Open GOPs: I pictures after the first carry a recovery point SEI, not IDR.
    x264 h264-open-gop.264 -f lavfi -i "$progressive" -frames:v 72 \
        -g 24 -bf 3 -x264-params open-gop=1:scenecut=0:keyint=24:min-keyint=24
    # Intra refresh: one IDR picture, then P pictures with recovery points.
    x264 h264-intra-refresh.264 -f lavfi -i "$progressive" -frames:v 60 \
        -bf 0 -x264-params intra-refresh=1:keyint=25:scenecut=0

    # Closed GOPs of 12 with 2 B-frames, no GOP cut short by a scene change.
    lavc mpeg2-closed-gop.m2v mpeg2video +cgop -f lavfi -i "$progressive" -frames:v 50 \
        -c:v mpeg2video -g 12 -bf 2 -sc_threshold 1000000000
    # 3:2 pulldown: 24000/1001 frames/s coded with repeat_first_field for 29.97.
    # (Through a file: a pipe's status would be mpeg2enc's alone.)
    ffmpeg -nostdin -hide_banner -v error -y -f lavfi -i "$film" -frames:v 48 \
        -pix_fmt yuv420p -f yuv4mpegpipe "$tmp/film.y4m"
    mpeg2enc -v 0 -f 3 -b 1500 -p -F 1 -a 2 -g 12 -G 12 -o "$video_dir/mpeg2-pulldown.m2v" \
        < "$tmp/film.y4m"

    # GOV headers with closed_gov set.
    lavc mpeg4-closed-gov.m4v m4v +cgop -f lavfi -i "$progressive" -frames:v 50 \
        -c:v mpeg4 -g 12 -bf 2 -sc_threshold 1000000000
    # Global motion compensation: S-VOPs.
    ffmpeg -nostdin -hide_banner -v error -y -f lavfi -i "$progressive" -frames:v 40 \
        -c:v libxvid -threads 1 -gmc 1 -bf 2 -g 20 -b:v 200k -fflags +bitexact \
        -f m4v "$video_dir/mpeg4-xvid-gmc.m4v"

    python3 "$here/write-structure-streams.py" "$video_dir"
}

# Prints "<I> <P> <B> <S> <key frames> <frames>" as ffprobe decodes the stream:
# the frame rows only, not the side data rows after some of them. ffprobe writes to a file
# first, so that a failing read stops the script.
decoded_types() {
    ffprobe -v error -select_streams v:0 -show_entries frame=key_frame,pict_type \
        -of csv=p=0 "$1" > "$tmp/frames.csv" || return
    awk -F, '$1 ~ /^[01]$/ && $2 ~ /^[A-Z?]+$/ { types[$2]++; keys += $1; frames++ }
                 END { print types["I"] + 0, types["P"] + 0, types["B"] + 0, types["S"] + 0,
                       keys + 0, frames + 0 }' "$tmp/frames.csv"
}

write_counts() {
    tsv="$video_dir/structure-counts.tsv"
    printf 'file\tI\tP\tB\tS\tkey_frames\tframes\n' > "$tsv"
    for path in "$video_dir"/*.264 "$video_dir"/*.265 "$video_dir"/*.m2v "$video_dir"/*.m4v; do
        name=$(basename "$path")
        case "$name" in
        *-synthetic.*) continue ;; # not decodable
        esac
        decoded=$(decoded_types "$path")
        set -- $decoded
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$1" "$2" "$3" "$4" "$5" "$6" >> "$tsv"
    done
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
make_video
write_counts
