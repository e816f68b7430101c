// The cues of a text subtitle file, read once into values: their times and where their
// bytes are. Writers copy the input's bytes and rewrite only the time fields.
#pragma once

#include "subtitleformat.h"
#include "text/textclock.h"

#include <QByteArray>
#include <QVector>

struct TextCue
{
    TimeField start;
    TimeField end;
    int unitBegin = 0;   // its block's first byte, or of what goes with it (a WebVTT NOTE before it)
    int timingBegin = 0; // its timing line's first byte (an ASS event: its line's)
    int blockEnd = 0;    // after its last line and that line's end (SRT: of its text's last block)
    int firstInline = 0; // WebVTT: its timestamps in TextTrack::inlineTimes
    int inlineCount = 0;
};

Q_DECLARE_TYPEINFO(TextCue, Q_PRIMITIVE_TYPE);

struct TextTrack
{
    QVector<TextCue> cues;         // in input order
    QVector<TimeField> inlineTimes; // WebVTT cue text timestamps, in byte order
    InputProblem problem;           // None, or UnreadableCue
    int preambleEnd = 0;            // SRT, WebVTT: bytes kept before every cue
    int tailBegin = 0;              // SRT, WebVTT: bytes kept after every cue (SRT: none)
};

// No cue of any format takes fewer bytes (SRT's "0:0:0,0-->0:0:0,0", its line end and the
// blank line before the next cue): the text's size over this bounds the number of cues, so
// their vector is reserved once and never copied while it grows (unused pages of it are
// never touched).
constexpr int minimumCueBytes = 19;

// A track whose cue vector holds room for every cue the text can hold.
TextTrack emptyTrackFor(const QByteArray &text);

// A refusal of the cue whose block begins with line (numbered from 1), shown as its excerpt.
InputProblem unreadableCue(const QByteArray &text, int lineNumber, int lineBegin, int lineEnd);

// Reads a timing line "start --> end[ settings]" (blanks around the arrow and before the
// settings; the settings stay as text). False when the line isn't one.
bool readCueTiming(const QByteArray &text, int lineBegin, int lineEnd, const ClockSyntax &clock, TextCue &cue);

// True when text[begin, end) holds "-->".
bool holdsArrow(const QByteArray &text, int begin, int end);
