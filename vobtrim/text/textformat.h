// What every text format shares: a reader that turns the text into cues, a writer that
// writes the kept cues from the input's bytes, and the run that reads, cuts and writes.
#pragma once

#include "subtitleformat.h"
#include "text/textcut.h"
#include "text/textfile.h"
#include "text/textsink.h"

#include <QStringList>

struct TextSyntax
{
    TextTrack (*read)(const QByteArray &text);
    // Writes the kept cues (in output order) and what stays, from text, into sink.
    void (*write)(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink);
    CueOrder order;
};

// Largest text track read: real ones are well under a megabyte.
constexpr qint64 maxTextFileSize = qint64(64) << 20;

// Reads the file at inputPath, cuts it, and hands back the write of its encoded output.
PreparedCut prepareTextCut(const QString &inputPath, const QStringList &cutList, const TextSyntax &syntax);

// Appends text[from, to) with the time fields in it (ascending, inside the span) replaced by
// new times (a field whose time stays is kept as it stood); fields and times pair by index.
void appendWithTimes(QByteArray &out, const QByteArray &text, int from, int to, const TimeField *const *fields,
                     const qint64 *times, int count, const ClockSyntax &clock);
