/*
 * Reads a commercial detector's frame list into removed ranges. The header gives the rate, the
 * second line must be dashes, and each later line that isn't blank must be a pair of frame
 * numbers. frameStart turns the frame numbers into times. A list that has no rate in its header or
 * from the caller therefore stops at its first pair.
 */
#include "cutlist/framelist.h"

namespace {

const QLatin1String header("FILE PROCESSING COMPLETE");

// The rate of the header's "AT <r>", in hundredths of a frame per second.
bool readHeaderRate(const QVector<QStringView> &fields, FrameRate &rate)
{
    // FILE PROCESSING COMPLETE <n> FRAMES AT <r>
    qint64 frames = 0;
    // The rate is read in hundredths of at most 7 digits. The three NTSC values map to the 1001
    // ratios, so 2997 gives 30000/1001 rather than 2997/100.
    qint64 hundredths = 0;
    if (fields.size() != 7 || fields.at(4) != QLatin1String("FRAMES") || fields.at(5) != QLatin1String("AT")
        || !readDigits(fields.at(3), 10, frames) || !readDigits(fields.at(6), 7, hundredths))
        return false;
    static const struct
    {
        qint64 hundredths;
        qint64 frames;
    } ntscRates[] = {{2997, 30000}, {2397, 24000}, {5994, 60000}};
    for (const auto &ntsc : ntscRates) {
        if (hundredths == ntsc.hundredths) {
            rate = FrameRate{ntsc.frames, 1001};
            return true;
        }
    }
    // A header rate of 0 keeps the rate passed in. Any other value is reduced, so 2500 gives
    // 2500/100 = 25/1.
    if (hundredths > 0) {
        const ExactTime reduced = exactTime(hundredths, 100);
        rate = FrameRate{reduced.num, reduced.den};
    }
    return true;
}

bool isDashes(const QString &line)
{
    const QString trimmed = line.trimmed();
    return !trimmed.isEmpty() && trimmed.count(QLatin1Char('-')) == trimmed.size();
}

} // namespace

bool looksLikeFrameList(const QStringList &lines)
{
    return !lines.isEmpty() && lines.first().trimmed().startsWith(header);
}

FormReading readFrameList(const QStringList &lines, const FrameRate &rate)
{
    FrameRate listRate = rate;
    if (lines.isEmpty() || !readHeaderRate(blankSeparatedFields(lines.first()), listRate))
        return unreadableLine(0, lines.value(0));
    if (lines.size() < 2 || !isDashes(lines.at(1)))
        return unreadableLine(1, lines.value(1));
    FormReading reading;
    // The pairs name removed ranges, each ending where frame END starts. At 25/1 fps the pair "0
    // 249" removes 0 up to 249/25 = 9.96 s.
    reading.removes = true;
    for (int i = 2; i < lines.size(); ++i) {
        const QVector<QStringView> fields = blankSeparatedFields(lines.at(i));
        if (fields.isEmpty())
            continue;
        qint64 first = 0;
        qint64 last = 0;
        if (fields.size() != 2 || !readDigits(fields.at(0), 10, first) || !readDigits(fields.at(1), 10, last))
            return unreadableLine(i, lines.at(i));
        if (!listRate.known())
            return badItem(FormReading::CountsFrames, lines.at(i));
        KeptRange range;
        if (last < first || !frameStart(first, listRate, range.start) || !frameStart(last, listRate, range.end))
            return unreadableLine(i, lines.at(i));
        reading.ranges.append(range);
    }
    return reading;
}
