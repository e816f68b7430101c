#!/bin/sh
# Makes the text subtitle samples of text/: the film's 20 subtitles as ffmpeg writes them in
# SRT, ASS and WebVTT (from vobsub/sample.srt), and small hand-written files with the cases
# real tracks bring (CR LF, byte-order marks, UTF-16, legacy 8-bit text, styles, karaoke
# and inline timestamps, position text, cues out of order, NOTE, STYLE and REGION blocks).
# Needs Debian 12's ffmpeg; run twice, it writes the same bytes. The tests only read the
# committed files.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/text"
mkdir -p "$out"

# ffmpeg's own writers, bit-exact so that no version string lands in the files.
for ending in srt ass vtt; do
    ffmpeg -v error -y -i "$here/vobsub/sample.srt" -fflags +bitexact -flags +bitexact "$out/film.$ending"
done

# CR LF, a UTF-8 byte-order mark, position text after the end time, cues out of time order,
# a one-digit hour, "." before the milliseconds, no number on one cue, no line end at the end.
printf '\357\273\2771\r\n00:00:04,000 --> 00:00:06,000 X1:100 X2:600 Y1:50 Y2:90\r\nSecond in time,\r\nfirst in the file.\r\n\r\n2\r\n0:00:01,000 --> 0:00:03,500\r\n<i>First</i> in time.\r\n\r\n\r\n3\r\n00:00:08.250 --> 00:00:09.000\r\nDot before the milliseconds.\r\n\r\n00:00:10,000 --> 00:00:12,000\r\nNo number.' >"$out/crlf-bom.srt"

# UTF-16 little-endian with its mark; accented letters and a character outside the BMP.
printf '1\n00:00:01,000 --> 00:00:02,500\nCaf\303\251 au lait.\n\n2\n00:00:03,000 --> 00:00:05,000\nSe\303\261or N\303\272\303\261ez \360\237\216\265\n\n3\n00:00:06,000 --> 00:00:07,000\nFin.\n' |
    iconv -f UTF-8 -t UTF-16LE | { printf '\377\376'; cat; } >"$out/utf16le.srt"

# Legacy 8-bit text (ISO 8859-1), no mark: passed through as bytes.
printf '1\n00:00:01,000 --> 00:00:02,000\nCaf\351 cr\350me.\n\n2\n00:00:04,000 --> 00:00:05,000\nGar\347on!\n' >"$out/latin1.srt"

# ASS with two styles, karaoke tags, commas in the text, a Comment event, a comment line in
# [Events], events out of time order, and columns in an unusual order.
cat >"$out/styles.ass" <<'EOF'
[Script Info]
; hand-written sample
ScriptType: v4.00+
PlayResX: 640
PlayResY: 360

[V4+ Styles]
Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding
Style: Default,DejaVu Sans,24,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,20,20,20,1
Style: Top,DejaVu Sans,20,&H0000FFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,2,0,8,20,20,20,1

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
; a comment line stays where it is
Dialogue: 0,0:00:01.00,0:00:04.00,Default,,0,0,0,,{\k50}Ka{\k50}ra{\k100}o{\k100}ke, with commas, in the text
Dialogue: 1,0:00:02.50,0:00:03.50,Top,Sign,0,0,0,,{\pos(320,40)}A sign on top
Comment: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,A comment event
Dialogue: 0,0:00:09.00,0:00:10.00,Default,,0,0,0,,Last in time, third in the file
Dialogue: 0,0:00:06.55,0:00:08.05,Default,,0,0,0,,Centiseconds: 6.55 to 8.05
EOF

# SSA v4 with its Marked column and CR LF line ends.
printf '[Script Info]\r\nScriptType: v4.00\r\n\r\n[V4 Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, Encoding\r\nStyle: Default,DejaVu Sans,24,16777215,255,0,0,0,0,1,2,0,2,20,20,20,0,1\r\n\r\n[Events]\r\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\nDialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,One\r\nDialogue: Marked=0,0:00:03.00,0:00:05.00,Default,,0000,0000,0000,,Two, and more\r\nDialogue: Marked=0,0:00:06.00,0:00:07.00,Default,,0000,0000,0000,,Three\r\n' >"$out/legacy.ssa"

# WebVTT with STYLE and REGION blocks, NOTE blocks, identifiers, cue settings, hours on some
# timings, inline (karaoke) timestamps and cues out of time order.
cat >"$out/notes.vtt" <<'EOF'
WEBVTT - hand-written sample

STYLE
::cue(.yellow) { color: yellow; }

REGION
id:top
width:40%
lines:3
regionanchor:0%,100%
viewportanchor:10%,90%

NOTE before the first cue

intro
00:01.000 --> 00:04.000 region:top align:start
<c.yellow>Karaoke:</c> <00:01.500>one <00:02.500>two <00:03.500>three

NOTE this note belongs to the cue after it

00:00:06.000 --> 00:00:08.000 line:0
Second cue, hours written

late
00:12.000 --> 00:13.500
Third in the file, last in time

00:09.000 --> 00:10.000
Fourth in the file

NOTE a note after the last cue
EOF

# The same WebVTT as UTF-16 big-endian with its mark and CR LF line ends.
sed 's/$/\r/' "$out/notes.vtt" | iconv -f UTF-8 -t UTF-16BE | { printf '\376\377'; cat; } >"$out/utf16be-crlf.vtt"
