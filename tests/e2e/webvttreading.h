// WebVTT as the format's own parsing algorithm reads it, written here step by step and
// independently of Vobtrim's reader, so that a cut file can be checked against it: the cues
// with their identifiers, times, settings and text.
#pragma once

#include "textprobe.h"

#include <QString>
#include <QVector>

namespace vobtrim {

struct StandardCue
{
    QString identifier;
    qint64 start = 0; // ms
    qint64 end = 0;
    QString settings; // the timing line after the end time, without the whitespace before it
    QString text;
};

namespace standard {

inline bool isWhitespace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f')
           || c == QLatin1Char('\r');
}

inline bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

inline QString digitsAt(const QString &s, int &position)
{
    const int from = position;
    while (position < s.size() && isAsciiDigit(s.at(position)))
        ++position;
    return s.mid(from, position - from);
}

// ":" and exactly two digits, as the timestamp's second and third groups must be.
inline bool colonAndTwoDigitsAt(const QString &s, int &position, qint64 &value)
{
    if (position >= s.size() || s.at(position) != QLatin1Char(':'))
        return false;
    ++position;
    const QString digits = digitsAt(s, position);
    value = digits.toLongLong();
    return digits.size() == 2;
}

// "collect a WebVTT timestamp"
inline bool timestampAt(const QString &s, int &position, qint64 &ms)
{
    bool hoursFirst = false;
    if (position >= s.size() || !isAsciiDigit(s.at(position)))
        return false;
    const QString first = digitsAt(s, position);
    qint64 value1 = first.toLongLong();
    if (first.size() != 2 || value1 > 59)
        hoursFirst = true;
    qint64 value2 = 0;
    if (!colonAndTwoDigitsAt(s, position, value2))
        return false;
    qint64 value3 = 0;
    if (hoursFirst || (position < s.size() && s.at(position) == QLatin1Char(':'))) {
        if (!colonAndTwoDigitsAt(s, position, value3))
            return false;
    } else {
        value3 = value2;
        value2 = value1;
        value1 = 0;
    }
    if (position >= s.size() || s.at(position) != QLatin1Char('.'))
        return false;
    ++position;
    const QString fraction = digitsAt(s, position);
    if (fraction.size() != 3 || value2 > 59 || value3 > 59)
        return false;
    ms = ((value1 * 60 + value2) * 60 + value3) * 1000 + fraction.toLongLong();
    return true;
}

inline void skipWhitespace(const QString &s, int &position)
{
    while (position < s.size() && isWhitespace(s.at(position)))
        ++position;
}

// "collect WebVTT cue timings and settings"
inline bool timingsOf(const QString &line, StandardCue &cue)
{
    int position = 0;
    skipWhitespace(line, position);
    if (!timestampAt(line, position, cue.start))
        return false;
    skipWhitespace(line, position);
    if (line.mid(position, 3) != QLatin1String("-->"))
        return false;
    position += 3;
    skipWhitespace(line, position);
    if (!timestampAt(line, position, cue.end))
        return false;
    int settings = position;
    skipWhitespace(line, settings);
    cue.settings = line.mid(settings);
    return true;
}

// "collect a WebVTT block": true with cue filled when the block is a cue.
inline bool blockAt(const QString &input, int &position, bool inHeader, StandardCue &cue)
{
    int lineCount = 0;
    int previousPosition = position;
    QString buffer;
    bool seenArrow = false;
    bool haveCue = false;
    for (;;) {
        const int lineEnd = input.indexOf(QLatin1Char('\n'), position);
        const QString line = input.mid(position, lineEnd < 0 ? -1 : lineEnd - position);
        position = lineEnd < 0 ? input.size() : lineEnd;
        ++lineCount;
        const bool seenEof = position >= input.size();
        if (!seenEof)
            ++position;
        if (line.contains(QLatin1String("-->"))) {
            if (!inHeader && (lineCount == 1 || (lineCount == 2 && !seenArrow))) {
                seenArrow = true;
                previousPosition = position;
                cue = StandardCue();
                cue.identifier = buffer;
                haveCue = timingsOf(line, cue);
                if (haveCue)
                    buffer.clear();
            } else {
                position = previousPosition;
                break;
            }
        } else if (line.isEmpty()) {
            break;
        } else {
            if (!buffer.isEmpty())
                buffer += QLatin1Char('\n');
            buffer += line;
            previousPosition = position;
        }
        if (seenEof)
            break;
    }
    if (haveCue)
        cue.text = buffer;
    return haveCue;
}

inline void skipLineFeeds(const QString &input, int &position)
{
    while (position < input.size() && input.at(position) == QLatin1Char('\n'))
        ++position;
}

} // namespace standard

// The cues of a UTF-8 WebVTT file; ok false when it is no WebVTT file.
inline QVector<StandardCue> standardCues(const QByteArray &bytes, bool &ok)
{
    using namespace standard;
    QString input = QString::fromUtf8(bytes);
    input.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    input.replace(QChar(0), QChar(0xFFFD));
    if (input.startsWith(QChar(0xFEFF)))
        input.remove(0, 1);
    QVector<StandardCue> cues;
    ok = input.startsWith(QLatin1String("WEBVTT"))
         && (input.size() == 6 || input.at(6) == QLatin1Char(' ') || input.at(6) == QLatin1Char('\t')
             || input.at(6) == QLatin1Char('\n'));
    if (!ok)
        return cues;
    int position = input.indexOf(QLatin1Char('\n'));
    if (position < 0)
        return cues;
    ++position;
    if (position >= input.size())
        return cues;
    StandardCue cue;
    if (input.at(position) != QLatin1Char('\n'))
        blockAt(input, position, true, cue);
    else
        ++position;
    skipLineFeeds(input, position);
    while (position < input.size()) {
        if (blockAt(input, position, false, cue))
            cues.append(cue);
        skipLineFeeds(input, position);
    }
    return cues;
}

// Cues as ProbedCue values, identifier and settings before the text (record separators
// between them), so that modelCut moves them and describe prints them.
inline QVector<ProbedCue> asProbed(const QVector<StandardCue> &cues)
{
    QVector<ProbedCue> probed;
    for (const StandardCue &cue : cues) {
        ProbedCue one;
        one.start = cue.start;
        one.duration = cue.end - cue.start;
        one.text = (cue.identifier + QLatin1Char('\x1e') + cue.settings + QLatin1Char('\x1e') + cue.text).toUtf8();
        probed.append(one);
    }
    std::sort(probed.begin(), probed.end());
    return probed;
}

// A copy of a WebVTT file with LF line ends and an empty line before every line at which the
// algorithm above starts a new block without one: the copy Debian 12's ffprobe, which starts
// blocks only after empty lines, reads as the algorithm reads the file.
inline QByteArray withEmptyLinesBeforeBlocks(const QByteArray &vtt)
{
    const QList<QByteArray> lines = withLineFeeds(vtt).split('\n');
    QByteArray out;
    int lineCount = 0; // of the block the line is in; 0: between blocks
    bool header = true;
    bool seenArrow = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (i > 0)
            out += '\n';
        if (line.isEmpty()) {
            lineCount = 0;
            header = false;
            continue;
        }
        ++lineCount;
        if (line.contains("-->") && i > 0) {
            const bool startsCue = !header && (lineCount == 1 || (lineCount == 2 && !seenArrow));
            if (!startsCue) {
                out += '\n';
                lineCount = 1;
                header = false;
            }
            seenArrow = true;
        } else if (lineCount == 1) {
            seenArrow = false;
        }
        out += line;
    }
    return out;
}

} // namespace vobtrim
