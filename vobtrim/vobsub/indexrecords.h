// The index as every stage of the VobSub cut sees it: its text as read, where
// each line stands in it, and one record per entry, read once; each stage
// fills in its part of the records and the output index is written from them
// in one pass. No stage makes a list of the lines' texts.
#pragma once

#include "vobsub/indexentry.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The fields are ordered so that no padding lies between them: an index
// holds one record per entry, 150,000 and more.
struct EntryRecord
{
    IndexEntry entry;       // the line read as an entry
    qint64 size = 0;        // stage 2: the bytes it takes in the .sub
    qint64 newPosition = 0; // stage 3: where its bytes stand in the cut .sub
    int line = 0;           // its line, 0-based
    int subtitle = -1;      // cut track by track: its distinct subtitle (entries at one position share one), else -1
    bool kept = true;       // stage 1: a range of the cut list holds its time
};

struct IndexRecords
{
    QString text;                 // the index text as read
    QVector<TextSpan> lines;      // each line of it without the blanks around it (CR LF line ends lose the CR)
    QVector<EntryRecord> entries; // one per line that begins with "timestamp", in line order
    int subtitleCount = 0;        // cut track by track: the distinct subtitles the entries point at

    // The line's text, trimmed.
    QString lineAt(int line) const { return text.mid(lines.at(line).start, lines.at(line).end - lines.at(line).start); }
    QStringView lineView(int line) const
    {
        return QStringView(text).mid(lines.at(line).start, lines.at(line).end - lines.at(line).start);
    }
};

IndexRecords readIndexRecords(const QString &indexText);

// Stage 1: an entry is kept when some range of the cut list holds its time;
// an empty cut list keeps every entry.
void markKeptEntries(IndexRecords &records, const QStringList &cutList);

// Stage 2 of a one-track cut: each entry reaches up to the next entry's
// position, the last one up to the end of a .sub of subSize bytes.
void sizeUpToNextEntry(IndexRecords &records, qint64 subSize);

// Stage 3: each kept entry's position in the cut .sub, the sizes of the kept
// entries before it in line order summed. Entries that share a distinct
// subtitle share its place: only the first kept one adds its size.
void placeKeptEntries(IndexRecords &records);

// Stage 5 and the output index: the lines in order without the dropped
// entries and the lines beginning with "#time"; a kept entry's time code field
// becomes time - start of the first range in list order holding it + the
// summed lengths of the ranges listed before that one, and the text after its
// ", filepos: " its new position. Every other line stays as it is.
QString cutIndexText(const IndexRecords &records, const QStringList &cutList);

// Position as at least nine lower-case hexadecimal digits.
QString filePositionText(qint64 position);
