#!/bin/sh
# Muxes every raw video sample of video/ into the containers Gopscan reads, without touching
# the video: MPEG-TS (.ts, 188-byte packets), M2TS (.m2ts, 192-byte packets) and MPEG-PS
# (.vob and .mpg), into the folder given (default: containers/ beside this script).
#
# Raw streams carry no time stamps, and ffmpeg's TS muxer refuses packets without them. Each
# packet gets its time from the decoder's display order, which ffprobe tells: the frames come
# out of the decoder in display order, each naming the position of its packet. A frame lasts
# 1/25 s (3600 ticks of 90 kHz); the first decoded frame is stamped 3 frames late, so that no
# presentation time comes before its decoding time. Formats ffmpeg's program stream muxer does
# not take (VC-1) get no .vob or .mpg.
# Run twice, it writes the same bytes. Needs ffmpeg, ffprobe and python3.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
video_dir="$here/video"
out_dir=${1:-"$here/containers"}
mkdir -p "$out_dir"

for tool in ffmpeg ffprobe python3; do
    command -v "$tool" > /dev/null 2>&1 || {
        echo "$tool is missing" >&2
        exit 1
    }
done

# The setts expression that stamps packet N with its display index: a sum of eq(N,n)*index,
# in sums of 8 inside sums of 8 (ffmpeg's expressions nest at most about 100 deep).
display_order() {
    python3 - "$1" <<'PY'
import subprocess, sys

def rows(kind, entry):
    out = subprocess.run(['ffprobe', '-v', 'error', '-show_' + kind, '-show_entries', entry,
                          '-of', 'csv=p=0', sys.argv[1]],
                         capture_output=True, text=True, check=True).stdout
    return [line.split(',')[0] for line in out.splitlines() if line.strip()]

packets = rows('packets', 'packet=pos')
display = {pos: index for index, pos in enumerate(rows('frames', 'frame=pkt_pos'))}
terms = ['eq(N\\,%d)*%d' % (n, display[pos]) for n, pos in enumerate(packets) if pos in display]
while len(terms) > 1:
    terms = ['(' + '+'.join(terms[i:i + 8]) + ')' for i in range(0, len(terms), 8)]
print(terms[0] if terms else '0')
PY
}

for sample in "$video_dir"/*.264 "$video_dir"/*.265 "$video_dir"/*.m2v "$video_dir"/*.m4v \
              "$video_dir"/*.vc1; do
    name=$(basename "$sample")
    base=${name%.*}
    order=$(display_order "$sample")
    stamps="setts=time_base=1/90000:pts=(3+$order)*3600:dts=(N+1)*3600"
    # A stream ffmpeg cannot take (some synthetic ones have no picture size it reads) is
    # named and left out.
    mux() {
        target=$(eval echo \${$#})
        ffmpeg -nostdin -hide_banner -v quiet -y -framerate 25 -i "$sample" -map 0:v \
            -c copy -bsf:v "$stamps" -fflags +bitexact "$@" || {
            rm -f "$target"
            echo "ffmpeg does not mux $name into $(basename "$target")" >&2
        }
    }
    mux -f mpegts "$out_dir/$base.ts"
    mux -f mpegts -mpegts_m2ts_mode 1 "$out_dir/$base.m2ts"
    case $name in
    *.vc1) ;;
    *)
        mux -f vob "$out_dir/$base.vob"
        mux -f mpeg "$out_dir/$base.mpg"
        ;;
    esac
done
