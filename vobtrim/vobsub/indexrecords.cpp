#include "vobsub/indexrecords.h"

#include "cutlist/cutlist.h"
#include "cutlist/timecode.h"

#include <algorithm>

namespace {

constexpr int minPositionDigits = 9;
// Hexadecimal digits of the largest position.
constexpr int maxPositionDigits = 16;

// filePositionText of a position not below 0, written backwards into text
// (maxPositionDigits long): the output index gets one per kept entry.
QLatin1String positionDigits(char *text, qint64 position)
{
    int start = maxPositionDigits;
    do {
        text[--start] = "0123456789abcdef"[position & 0xF];
        position >>= 4;
    } while (position != 0);
    while (start > maxPositionDigits - minPositionDigits)
        text[--start] = '0';
    return QLatin1String(text + start, maxPositionDigits - start);
}

} // namespace

IndexRecords readIndexRecords(const QString &indexText)
{
    IndexRecords records;
    records.text = indexText;
    // One allocation each: growing a vector of 150,000 records step by step
    // copies it and touches fresh pages at every step.
    // A plain count over the characters: the compiler turns it into vector
    // code, where QString::count looks at one character at a time.
    const ushort *units = reinterpret_cast<const ushort *>(indexText.constData());
    const int lineCount = int(std::count(units, units + indexText.size(), ushort('\n'))) + 1;
    records.lines.reserve(lineCount);
    records.entries.reserve(lineCount);
    const QChar *characters = indexText.constData();
    for (int start = 0;;) {
        int end = indexText.indexOf(QLatin1Char('\n'), start);
        const int next = end < 0 ? -1 : end + 1;
        if (end < 0)
            end = indexText.size();
        TextSpan span{start, end};
        while (span.start < span.end && characters[span.start].isSpace())
            ++span.start;
        while (span.end > span.start && characters[span.end - 1].isSpace())
            --span.end;
        records.lines.append(span);
        // Only a line that begins with "timestamp" is an entry: readIndexEntry
        // looks at no more of the others.
        const IndexEntry entry = readIndexEntry(records.lineView(records.lines.size() - 1));
        if (entry.isEntry) {
            EntryRecord record;
            record.line = records.lines.size() - 1;
            record.entry = entry;
            records.entries.append(record);
        }
        if (next < 0)
            break;
        start = next;
    }
    return records;
}

void sizeUpToNextEntry(IndexRecords &records, qint64 subSize)
{
    // Walking backwards, each entry already knows where the next one starts.
    qint64 nextPosition = subSize;
    for (int i = records.entries.size() - 1; i >= 0; --i) {
        EntryRecord &record = records.entries[i];
        record.size = nextPosition - record.entry.position;
        nextPosition = record.entry.position;
    }
}

void markKeptEntries(IndexRecords &records, const QStringList &cutList)
{
    if (cutList.isEmpty())
        return;
    // The ranges are read once, not once per entry.
    const CutRangeFinder ranges(cutRangesOf(cutList));
    for (EntryRecord &record : records.entries)
        record.kept = ranges.holderOf(record.entry.seconds) >= 0;
}

void placeKeptEntries(IndexRecords &records)
{
    QVector<qint64> subtitlePlaces(records.subtitleCount, -1);
    qint64 runningPosition = 0;
    for (EntryRecord &record : records.entries) {
        if (!record.kept)
            continue;
        if (record.subtitle >= 0 && subtitlePlaces.at(record.subtitle) >= 0) {
            record.newPosition = subtitlePlaces.at(record.subtitle);
            continue;
        }
        if (record.subtitle >= 0)
            subtitlePlaces[record.subtitle] = runningPosition;
        record.newPosition = runningPosition;
        runningPosition += record.size;
    }
}

QString cutIndexText(const IndexRecords &records, const QStringList &cutList)
{
    // The ranges are read once, not once per entry.
    const CutRangeFinder ranges(cutRangesOf(cutList));
    const int keySize = filePositionKey().size();
    QString text;
    text.reserve(records.text.size());
    bool first = true;
    const auto startLine = [&text, &first] {
        if (!first)
            text += QLatin1Char('\n');
        first = false;
    };
    int next = 0; // the next entry record
    for (int i = 0; i < records.lines.size(); ++i) {
        const QStringView line = records.lineView(i);
        if (next < records.entries.size() && records.entries.at(next).line == i) {
            const EntryRecord &record = records.entries.at(next++);
            if (!record.kept)
                continue;
            const IndexEntry &entry = record.entry;
            startLine();
            // Only the time code field and the text after the key are rewritten.
            int copied = 0;
            if (entry.hasTimeCodeField) {
                const int holder = ranges.holderOf(entry.seconds);
                const double start = holder < 0 ? 0.0 : ranges.range(holder).start;
                const double newTime = (entry.seconds - start) + ranges.durationBefore(holder);
                text.append(line.data(), entry.timeCode.start);
                text += secondsToTimeCode(newTime);
                copied = entry.timeCode.end;
            }
            if (entry.filePositionKey < 0) {
                text.append(line.data() + copied, int(line.size()) - copied);
                continue;
            }
            text.append(line.data() + copied, entry.filePositionKey + keySize - copied);
            if (record.newPosition < 0) {
                text += filePositionText(record.newPosition);
            } else {
                char digits[maxPositionDigits];
                text += positionDigits(digits, record.newPosition);
            }
            continue;
        }
        // Comments and marked lines of other tools go, as dropped entries do.
        if (line.startsWith(QLatin1String("#time")))
            continue;
        startLine();
        text.append(line.data(), int(line.size()));
    }
    // A cut that leaves no text at all still succeeds: an empty, not a null text.
    return text.isNull() ? QStringLiteral("") : text;
}

QString filePositionText(qint64 position)
{
    if (position < 0)
        return QString::number(position, 16).rightJustified(minPositionDigits, QLatin1Char('0'));
    char text[maxPositionDigits];
    return positionDigits(text, position);
}
