// What ffprobe reads from a text subtitle file, and a plain model of a cut of those cues,
// so that a cut file can be checked against an independent reader.
#pragma once

#include "runtool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <tuple>

namespace vobtrim {

// One packet: start and duration in the stream's unit (ms; ASS: cs), and its text.
struct ProbedCue
{
    qint64 start = 0;
    qint64 duration = 0;
    QByteArray text;

    bool operator<(const ProbedCue &other) const
    {
        return std::tie(start, text, duration) < std::tie(other.start, other.text, other.duration);
    }
    bool operator==(const ProbedCue &other) const
    {
        return start == other.start && duration == other.duration && text == other.text;
    }
};

// text with every line end (CR LF, LF, a lone CR) an LF.
inline QByteArray withLineFeeds(QByteArray text)
{
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

inline QByteArray bytesOfHexDump(const QString &dump)
{
    QByteArray bytes;
    for (const QString &line : dump.split(QLatin1Char('\n'), QString::SkipEmptyParts))
        bytes += QByteArray::fromHex(line.mid(10, 39).remove(QLatin1Char(' ')).toLatin1());
    return bytes;
}

// The packets ffprobe reads, sorted by start and text; ok false when it fails. ASS packets
// begin with their read order, which a cut changes: it is left out. format, when given, is
// the demuxer ffprobe uses instead of guessing one.
inline QVector<ProbedCue> probedCues(const QString &path, bool &ok, const QString &format = QString())
{
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("packet=pts,duration,data"), QStringLiteral("-show_data"),
                          QStringLiteral("-of"), QStringLiteral("json")};
    if (!format.isEmpty())
        arguments << QStringLiteral("-f") << format;
    const ToolRun run = runTool(QStringLiteral("ffprobe"), arguments << path);
    ok = run.finished && run.exitCode == 0;
    QVector<ProbedCue> cues;
    const QJsonArray packets = QJsonDocument::fromJson(run.standardOutput).object().value(QStringLiteral("packets")).toArray();
    for (const QJsonValue &packet : packets) {
        ProbedCue cue;
        cue.start = qint64(packet.toObject().value(QStringLiteral("pts")).toDouble());
        cue.duration = qint64(packet.toObject().value(QStringLiteral("duration")).toDouble());
        cue.text = bytesOfHexDump(packet.toObject().value(QStringLiteral("data")).toString());
        if (path.endsWith(QLatin1String(".ass"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".ssa"), Qt::CaseInsensitive))
            cue.text = cue.text.mid(cue.text.indexOf(',') + 1);
        cues.append(cue);
    }
    std::sort(cues.begin(), cues.end());
    return cues;
}

struct ModelRange
{
    qint64 start = 0;
    qint64 end = 0;
};

inline qint64 cutListMs(const QString &timeCode)
{
    const QStringList parts = timeCode.trimmed().split(QLatin1Char(':'));
    return ((parts.at(0).toLongLong() * 60 + parts.at(1).toLongLong()) * 60 + parts.at(2).toLongLong()) * 1000
           + parts.at(3).toLongLong();
}

inline QByteArray webVttTime(qint64 ms, bool hours)
{
    QByteArray text;
    if (hours || ms >= 3600000)
        text += QByteArray::number(ms / 3600000).rightJustified(2, '0') + ':';
    text += QByteArray::number(ms / 60000 % 60).rightJustified(2, '0') + ':'
            + QByteArray::number(ms / 1000 % 60).rightJustified(2, '0') + '.'
            + QByteArray::number(ms % 1000).rightJustified(3, '0');
    return text;
}

// The cut of the input's cues as a walk through the list in order: a cue starting at t is
// kept by the first range with start <= t < end and moved by the lengths before minus the
// range start; its end the same, but not past the range's end nor before its start.
// unitMs is 1 for ms and 10 for cs (rounded to the nearest cs, halves up). Timestamps
// "<[hh:]mm:ss.ttt>" in the text move with the cue and stay inside its new times.
inline QVector<ProbedCue> modelCut(const QVector<ProbedCue> &input, const QString &cutList, qint64 unitMs)
{
    QVector<ModelRange> ranges;
    for (const QString &item : cutList.split(QLatin1Char(','), QString::SkipEmptyParts)) {
        const QStringList ends = item.split(QLatin1Char('-'));
        ranges.append(ModelRange{cutListMs(ends.at(0)), cutListMs(ends.at(1))});
    }
    const QRegularExpression timestamp(QStringLiteral("<((\\d+):)?(\\d\\d):(\\d\\d)\\.(\\d\\d\\d)>"));
    QVector<ProbedCue> output;
    for (const ProbedCue &cue : input) {
        const qint64 t = cue.start * unitMs;
        const qint64 e = (cue.start + cue.duration) * unitMs;
        qint64 before = 0;
        for (const ModelRange &range : ranges) {
            if (range.start <= t && t < range.end) {
                const qint64 start = t - range.start + before;
                const qint64 end = std::max(start, std::min(e - range.start + before, range.end - range.start + before));
                ProbedCue moved;
                moved.start = (start + unitMs / 2) / unitMs;
                moved.duration = (end + unitMs / 2) / unitMs - moved.start;
                QString text = QString::fromUtf8(cue.text);
                QRegularExpressionMatchIterator it = timestamp.globalMatch(text);
                QVector<QRegularExpressionMatch> matches;
                while (it.hasNext())
                    matches.prepend(it.next());
                for (const QRegularExpressionMatch &match : matches) {
                    const qint64 old = ((match.captured(2).toLongLong() * 60 + match.captured(3).toLongLong()) * 60
                                        + match.captured(4).toLongLong()) * 1000 + match.captured(5).toLongLong();
                    const qint64 now = std::max(start, std::min(old - range.start + before, end));
                    text.replace(match.capturedStart(), match.capturedLength(),
                                 QLatin1Char('<') + QString::fromLatin1(webVttTime(now, !match.captured(1).isEmpty())) + QLatin1Char('>'));
                }
                moved.text = text.toUtf8();
                output.append(moved);
                break;
            }
            before += range.end - range.start;
        }
    }
    std::sort(output.begin(), output.end());
    return output;
}

inline QByteArray describe(const QVector<ProbedCue> &cues)
{
    QByteArray text;
    for (const ProbedCue &cue : cues)
        text += QByteArray::number(cue.start) + '+' + QByteArray::number(cue.duration) + ' ' + cue.text + '\n';
    return text;
}

} // namespace vobtrim
