/*
 * Runs one cut of a text track. It reads and decodes the file, parses it with the format's reader,
 * places the cues, and hands back a write function. That function holds the file, track and placed
 * cues by shared pointer. They therefore outlive this call, and the track's offsets and the text's
 * view into storage stay valid until the output is written. appendWithTimes copies a span of the
 * input, replacing only the time fields whose times moved.
 */
#include "text/textformat.h"

#include <QFile>

#include <memory>

PreparedCut prepareTextCut(const QString &inputPath, const QStringList &cutList, const TextSyntax &syntax)
{
    PreparedCut prepared;
    auto file = std::make_shared<TextFile>();
    if (!readTextFile(inputPath, *file)) {
        prepared.problem.kind = InputProblem::Unreadable;
        return prepared;
    }
    auto track = std::make_shared<TextTrack>(syntax.read(file->text));
    prepared.problem = track->problem;
    if (prepared.problem.kind != InputProblem::None)
        return prepared;
    auto placed = std::make_shared<QVector<PlacedCue>>(placeCues(track->cues, CutPlan(cutList, 1), syntax.order));
    prepared.kept = placed->size();
    prepared.total = track->cues.size();
    const auto write = syntax.write;
    prepared.write = [file, track, placed, write](QFile &output) {
        TextSink sink(output, *file);
        write(file->text, *track, *placed, sink);
        return sink.finish();
    };
    return prepared;
}

void appendWithTimes(QByteArray &out, const QByteArray &text, int from, int to, const TimeField *const *fields,
                     const qint64 *times, int count, const ClockSyntax &clock)
{
    int position = from;
    for (int i = 0; i < count; ++i) {
        // A time that doesn't move stays as it was written.
        if (times[i] == fields[i]->time)
            continue;
        // Copies up to the moved field. A field whose time stayed the same is copied here with the
        // bytes around it.
        out.append(text.constData() + position, fields[i]->at - position);
        appendClockTime(out, times[i], *fields[i], clock);
        position = fields[i]->at + fields[i]->length;
    }
    out.append(text.constData() + position, to - position);
}
