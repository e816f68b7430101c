// The one reading of an index line as a subtitle entry, shared by every stage of
// the cut and by the check that refuses an index before anything is written.
#pragma once

#include "cutlist/timecode.h"

#include <QString>
#include <QStringView>

// Where a field's text stands in its line: [start, end).
struct TextSpan
{
    int start = 0;
    int end = 0;
};

// An index line read as an entry, e.g. "timestamp: 00:01:10:500, filepos: 000000800".
// A line is an entry when it begins with "timestamp"; an entry is readable when
//  - it begins with "timestamp:",
//  - its time code field (after "timestamp:" up to the first ",", trimmed) is an
//    "hh:mm:ss:zzz" time code, or one with a leading "-": a time before 0, or
//    one of 24 hours and more with 2 to 18 hour digits ("92:30:00:000", as a cut
//    writes it); no cut list range reaches such a time,
//  - its position field (after the last ":", trimmed) is 1 to 9 hexadecimal digits,
//  - it holds ", filepos: ", where the new position is written after the cut.
// Any other text between the fields is kept and doesn't matter.
struct IndexEntry
{
    bool isEntry = false;       // the line begins with "timestamp"
    bool readable = false;      // every field below was found and reads
    bool hasTimeCodeField = false; // the line begins with "timestamp:"
    int filePositionKey = -1;   // where the first ", filepos: " stands, -1 without one
    TextSpan timeCode;          // the time code field's text, without the blanks around it
    TextSpan positionField;     // the text after the last ":", trimmed
    double seconds = unreadableTimeCodeSeconds; // the time code field's time; negative before 0
    qint64 position = 0;        // the position field read as hexadecimal; 0 when it doesn't read
};

// Reads one index line (trimmed by the caller). The fields of a line that is no
// entry are not read: they keep the values above.
IndexEntry readIndexEntry(QStringView line);

// The text that marks where a kept entry's new position is written.
QString filePositionKey();
