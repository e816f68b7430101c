/*
 * Recognizes EDL cut lists and reads them line by line into removed ranges. Each line that isn't
 * skipped must split into two or three blank-separated fields. Times are read by readTime, or as
 * frame numbers through the rate. Only lines with action 0 or 3 add a range.
 */
#include "cutlist/edl.h"

namespace {

bool isSkipped(const QString &line)
{
    return line.trimmed().startsWith(QLatin1String("##")) || isBlank(line);
}

// A time field: seconds, a clock, or "#" and a frame number.
bool readEdlTime(QStringView field, const FrameRate &rate, ExactTime &time, bool &countsFrames)
{
    if (!field.startsWith(QLatin1Char('#')))
        return readTime(field, time);
    qint64 frame = 0;
    if (!readDigits(field.mid(1), 10, frame))
        return false;
    // A frame number without a known rate sets countsFrames and still succeeds, so the line is
    // refused with the --fps hint rather than as unreadable.
    countsFrames = !rate.known();
    return countsFrames || frameStart(frame, rate, time);
}

} // namespace

bool looksLikeEdl(const QStringList &lines)
{
    bool some = false;
    for (const QString &line : lines) {
        if (isSkipped(line))
            continue;
        // A comma rules EDL out, leaving comma-separated files to the other forms.
        if (line.contains(QLatin1Char(',')))
            return false;
        some = true;
    }
    return some;
}

FormReading readEdl(const QStringList &lines, const FrameRate &rate)
{
    FormReading reading;
    reading.removes = true;
    for (int i = 0; i < lines.size(); ++i) {
        if (isSkipped(lines.at(i)))
            continue;
        const QVector<QStringView> fields = blankSeparatedFields(lines.at(i));
        KeptRange range;
        bool countsFrames = false;
        qint64 action = 0;
        if (fields.size() < 2 || fields.size() > 3 || !readEdlTime(fields.at(0), rate, range.start, countsFrames)
            || !readEdlTime(fields.at(1), rate, range.end, countsFrames)
            || (fields.size() == 3 && (!readDigits(fields.at(2), 1, action) || action > 3)))
            return unreadableLine(i, lines.at(i));
        if (countsFrames)
            return badItem(FormReading::CountsFrames, lines.at(i));
        // Skipped lines still had both times and the action checked above, so a malformed marker
        // line is refused too.
        if (fields.size() < 3 || action == 1 || action == 2)
            continue; // a scene marker or a mute
        // End before start is refused only for lines that remove.
        if (range.end < range.start)
            return unreadableLine(i, lines.at(i));
        reading.ranges.append(range);
    }
    return reading;
}
