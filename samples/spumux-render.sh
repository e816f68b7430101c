# Sourced by the sample scripts: render_srt SRT STREAM INPUT OUTPUT WORK renders
# the subtitle file SRT as DVD subpictures with DejaVu Sans 28 pt into
# subpicture stream STREAM (0 for substream 0x20, 1 for 0x21, ...) of the PAL
# DVD program stream INPUT and writes the result to OUTPUT. WORK is a scratch
# folder of the caller.
render_srt() {
    # spumux looks up a bare font name in ~/.spumux; a private HOME keeps the
    # user's own folder untouched.
    mkdir -p "$5/home/.spumux"
    ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$5/home/.spumux/DejaVuSans.ttf"
    cat > "$5/spumux.xml" <<EOF_XML
<subpictures format="PAL">
  <stream>
    <textsub filename="$1" characterset="UTF-8"
             font="DejaVuSans.ttf" fontsize="28.0"
             horizontal-alignment="center" vertical-alignment="bottom"
             left-margin="60" right-margin="60" bottom-margin="40"
             subtitle-fps="25" movie-fps="25" movie-width="720" movie-height="576"/>
  </stream>
</subpictures>
EOF_XML
    HOME="$5/home" VIDEO_FORMAT=PAL spumux -s "$2" "$5/spumux.xml" < "$3" > "$4" 2> "$5/spumux.log" || {
        cat "$5/spumux.log" >&2
        exit 1
    }
}
