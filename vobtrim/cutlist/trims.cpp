/*
 * Reads a cut list written as frame-server trims. readTrims splits the argument at "++", strips
 * spaces and tabs from each item, and checks that the item has the form trim(A,B) in any letter
 * case. It then turns the item's two frame numbers into a kept range through frameStart at the
 * given rate. The first refused item ends the whole reading, and isTrims looks only at the opening
 * word.
 */
#include "cutlist/trims.h"

namespace {

const QLatin1String opening("trim(");

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
}

// A frame number, perhaps with a minus sign.
bool readFrameNumber(QStringView text, qint64 &frame)
{
    // Only a leading minus sign is taken, and the bound is checked on the digits before negation,
    // so -maxFrameNumber still reads.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (!readDigits(negative ? text.mid(1) : text, 10, frame) || frame > maxFrameNumber)
        return false;
    if (negative)
        frame = -frame;
    return true;
}

} // namespace

bool isTrims(const QString &argument)
{
    return withoutBlanks(argument).startsWith(opening, Qt::CaseInsensitive);
}

FormReading readTrims(const QString &argument, const FrameRate &rate)
{
    FormReading reading;
    const QStringList items = argument.split(QStringLiteral("++"));
    for (const QString &item : items) {
        const QString trim = withoutBlanks(item);
        // This drops "trim(" and the last character before the split. The test below refuses any
        // item whose shape is wrong, so these numbers are only used when they stood between
        // "trim(" and ")".
        const QStringList numbers = trim.mid(opening.size(), trim.size() - opening.size() - 1).split(QLatin1Char(','));
        qint64 first = 0;
        qint64 last = 0;
        // An item that follows an open-ended range is refused, so only the last trim may keep to
        // the end.
        if (!trim.startsWith(opening, Qt::CaseInsensitive) || !trim.endsWith(QLatin1Char(')')) || numbers.size() != 2
            || !readFrameNumber(numbers.at(0), first) || first < 0 || !readFrameNumber(numbers.at(1), last)
            || (!reading.ranges.isEmpty() && reading.ranges.last().openEnd))
            return badItem(FormReading::BadItem, item);
        // Trim(5,5) keeps one frame, and a B of zero or below never reaches this test.
        if (last > 0 && last < first)
            return badItem(FormReading::EndsBeforeStart, item);
        // This is checked after the shape, so a malformed item is reported as malformed even when
        // no rate is given.
        if (!rate.known())
            return badItem(FormReading::CountsFrames, item);
        KeptRange range;
        range.openEnd = last == 0;
        // B is the last frame kept, -B the number of frames.
        const qint64 endFrame = last < 0 ? first - last : last + 1;
        if (!frameStart(first, rate, range.start) || (!range.openEnd && !frameStart(endFrame, rate, range.end)))
            return badItem(FormReading::BadItem, item);
        reading.ranges.append(range);
    }
    return reading;
}
