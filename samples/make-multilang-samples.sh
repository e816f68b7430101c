#!/bin/sh
# Makes the two-language VobSub pair of vobsub/: spumux renders an English and
# a French subtitle file into substreams 0x20 and 0x21 of one DVD program
# stream, ffmpeg copies both subpicture streams into Matroska, mkvextract
# writes one pair per language, and merge-vobsub-tracks.py merges those into
# one .sub with the packs in time order and a two-section .idx. The
# single-language pairs stay beside it: ffprobe reads their subtitles exactly,
# so they are what a cut of the merged pair is checked against.
# Needs Debian 12's ffmpeg, dvdauthor (spumux), mkvtoolnix, fonts-dejavu-core
# and python3. Called by make-samples.sh; can also run alone.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/vobsub"
. "$here/spumux-render.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$out"

# Both languages show most lines at the same moments, as translations do;
# two-line subtitles take two packs, so at those moments the packs of the two
# languages interleave. Some lines exist in one language only.
cat > "$out/two-languages.en.srt" <<'EOF_SRT'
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
00:00:27,750 --> 00:00:31,000
Café au lait, s'il vous plaît.

6
00:00:38,000 --> 00:00:41,500
Then we have an hour
before the ferry leaves.

7
00:01:04,040 --> 00:01:07,600
It has stood there
for two hundred years.

8
00:01:08,000 --> 00:01:09,500
Longer.

9
00:01:28,900 --> 00:01:33,000
Nobody counts the years here.

10
00:01:40,000 --> 00:01:44,000
Goodbye.
EOF_SRT
cat > "$out/two-languages.fr.srt" <<'EOF_SRT'
1
00:00:02,500 --> 00:00:05,000
Bonsoir.

2
00:00:06,200 --> 00:00:09,800
Bienvenue au port
au bout de la ligne.

3
00:00:10,100 --> 00:00:13,000
Qui est là ? — Moi seulement.

4
00:00:19,400 --> 00:00:23,000
Le bac part à midi.

5
00:00:27,750 --> 00:00:31,000
Un café au lait, s'il vous plaît.

6
00:00:38,000 --> 00:00:41,500
Alors nous avons une heure
avant le départ du bac.

7
00:00:52,300 --> 00:00:55,000
Regardez le phare.

8
00:01:04,040 --> 00:01:07,600
Il est là
depuis deux cents ans.

9
00:01:28,900 --> 00:01:33,000
Ici, personne ne compte les années.

10
00:01:40,000 --> 00:01:44,000
Au revoir.
EOF_SRT

ffmpeg -nostdin -hide_banner -v error -y \
    -f lavfi -i color=c=black:s=720x576:r=25:d=110 \
    -target pal-dvd -an -b:v 300k -g 25 "$work/video.mpg"
render_srt "$out/two-languages.en.srt" 0 "$work/video.mpg" "$work/en.mpg" "$work"
render_srt "$out/two-languages.fr.srt" 1 "$work/en.mpg" "$work/both.mpg" "$work"

# As for the one-language sample: keep the input times and subtract the
# stream's start, so every index time equals its .srt time.
start=$(ffprobe -v error -show_entries format=start_time -of csv=p=0 "$work/both.mpg")
ffmpeg -nostdin -hide_banner -v error -y -copyts -i "$work/both.mpg" \
    -map 0:i:0x20 -map 0:i:0x21 -c:s copy -output_ts_offset "-$start" \
    -fflags +bitexact "$work/both.mkv"
rm -f "$out"/two-languages.en.idx "$out"/two-languages.en.sub "$out"/two-languages.fr.idx "$out"/two-languages.fr.sub
mkvextract "$work/both.mkv" tracks "0:$out/two-languages.en.idx" "1:$out/two-languages.fr.idx" > /dev/null
python3 "$here/merge-vobsub-tracks.py" "$out/two-languages" \
    "en=$out/two-languages.en.idx" "fr=$out/two-languages.fr.idx"

# Self-check: mkvmerge reads the merged pair's two tracks with exactly the
# single-language pairs' subtitles (ffprobe reads interleaved packs wrongly).
hashes() { # file, stream
    ffprobe -v error -select_streams "s:$2" -show_data_hash MD5 -show_entries packet=pts_time,data_hash \
        -of csv=p=0 "$1"
}
mkvmerge -q -o "$work/merged.mkv" "$out/two-languages.idx"
for stream in 0 1; do
    language=$([ "$stream" -eq 0 ] && echo en || echo fr)
    hashes "$out/two-languages.$language.idx" 0 > "$work/single.txt"
    hashes "$work/merged.mkv" "$stream" > "$work/merged.txt"
    if ! cmp -s "$work/single.txt" "$work/merged.txt"; then
        echo "the merged pair's $language track differs from two-languages.$language.idx:" >&2
        diff "$work/single.txt" "$work/merged.txt" >&2 || true
        exit 1
    fi
done
echo "subtitles: $(grep -c '^timestamp:' "$out/two-languages.idx") in $out/two-languages.idx" \
    "($(grep -c '^timestamp:' "$out/two-languages.en.idx") en, $(grep -c '^timestamp:' "$out/two-languages.fr.idx") fr)"
