// Fuzz target: a cut of a text subtitle track (SRT, ASS, SSA, WebVTT) through its row of the
// format table, as Vobtrim runs it. An input is framed as: one byte choosing the format (its
// value modulo 4), the cut list up to the first line end, then the file's bytes. A cut list
// that Vobtrim would refuse is skipped. A cut that succeeds must write a file that the same
// reader reads again without refusal, holding exactly the kept cues at their moved times
// (ASS: to the centisecond), SRT and WebVTT ones in ascending start order; an ASS, SSA or
// WebVTT cut that keeps every cue in order at its times writes the input again.
#include "cutlist/cutlistcheck.h"
#include "cutlist/cutplan.h"
#include "fuzzsupport.h"
#include "subtitleformat.h"
#include "text/ass.h"
#include "text/srt.h"
#include "text/webvtt.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

struct TextFormatChoice
{
    const char *ending;
    const TextSyntax *syntax;
    qint64 msPerUnit; // what a written time is rounded to
};

const TextFormatChoice choices[] = {
    {".srt", &srtSyntax, 1},
    {".ass", &assSyntax, 10},
    {".ssa", &assSyntax, 10},
    {".vtt", &webVttSyntax, 1},
};

QByteArray wholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        reportFinding("a cut that succeeded left no readable output", path.toLocal8Bit());
    return file.readAll();
}

qint64 rounded(qint64 ms, qint64 msPerUnit)
{
    return (ms + msPerUnit / 2) / msPerUnit * msPerUnit;
}

// True when placed keeps every cue of input, in input order, at its own times, and every
// timestamp in cue text too (one outside its cue's times is held inside them).
bool keepsEverythingAsItWas(const TextTrack &input, const QVector<PlacedCue> &placed)
{
    if (placed.size() != input.cues.size())
        return false;
    for (int i = 0; i < placed.size(); ++i) {
        const TextCue &cue = input.cues.at(placed.at(i).cue);
        if (placed.at(i).cue != i || placed.at(i).start != cue.start.time || placed.at(i).end != cue.end.time)
            return false;
        for (int t = cue.firstInline; t < cue.firstInline + cue.inlineCount; ++t) {
            const qint64 time = input.inlineTimes.at(t).time;
            if (movedInnerTime(time, placed.at(i)) != time)
                return false;
        }
    }
    return true;
}

void checkOutput(const QByteArray &bytes, const TextFormatChoice &choice, const QVector<PlacedCue> &placed)
{
    TextFile file;
    if (!textFileOf(bytes, file))
        reportFinding("the output doesn't decode", bytes.left(200));
    const TextTrack output = choice.syntax->read(file.text);
    if (output.problem.kind != InputProblem::None)
        reportFinding("the output is refused by its own reader at line", QByteArray::number(output.problem.where));
    if (output.cues.size() != placed.size())
        reportFinding("the output holds another number of cues than were kept",
                      QByteArray::number(output.cues.size()) + " for " + QByteArray::number(placed.size()));
    for (int i = 0; i < placed.size(); ++i) {
        const TextCue &cue = output.cues.at(i);
        if (cue.start.time != rounded(placed.at(i).start, choice.msPerUnit)
            || cue.end.time != rounded(placed.at(i).end, choice.msPerUnit))
            reportFinding("a kept cue reads back at other times, cue", QByteArray::number(i));
        if (i > 0 && choice.syntax->order == CueOrder::ByNewStart && cue.start.time < output.cues.at(i - 1).start.time)
            reportFinding("cues are written out of start order at", QByteArray::number(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const TextFormatChoice &choice = choices[data[0] % 4];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int cutListEnd = rest.indexOf('\n');
    if (cutListEnd < 0)
        return 0;
    // A command-line word ends at a NUL byte.
    QStringList cutList = QString::fromUtf8(rest.left(cutListEnd).constData()).split(QLatin1Char(','));
    cutList.removeAll(QString());
    if (cutList.isEmpty() || !cutListProblem(cutList).isEmpty())
        return 0;

    const QDir scratch(scratchFolder());
    const QString inputPath = scratch.filePath(QStringLiteral("in") + QLatin1String(choice.ending));
    const QString outputPath = scratch.filePath(QStringLiteral("out") + QLatin1String(choice.ending));
    const QByteArray bytes = rest.mid(cutListEnd + 1);
    if (!writeWholeFile(inputPath, bytes))
        reportFinding("can't write the input file in", scratch.path().toLocal8Bit());

    const SubtitleFormat *format = subtitleFormatOf(inputPath);
    if (!format || !format->prepare)
        reportFinding("no text format for", inputPath.toLocal8Bit());
    const PreparedCut cut = format->prepare(inputPath, cutList);
    TextFile file;
    const bool decodes = textFileOf(bytes, file);
    if (cut.problem.kind == InputProblem::Unreadable) {
        if (decodes)
            reportFinding("a file that decodes is called unreadable", bytes.left(200));
        return 0;
    }
    if (cut.problem.kind != InputProblem::None)
        return 0;
    // The same cut, as values, to know what the output must hold.
    const TextTrack input = choice.syntax->read(file.text);
    const QVector<PlacedCue> placed = placeCues(input.cues, CutPlan(cutList, 1), choice.syntax->order);
    if (cut.kept != placed.size() || cut.total != input.cues.size())
        reportFinding("the counts differ from the cut as values", QByteArray::number(cut.kept));

    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || !cut.write(output))
        reportFinding("can't write the output in", scratch.path().toLocal8Bit());
    output.close();
    const QByteArray written = wholeFile(outputPath);
    checkOutput(written, choice, placed);
    // Only SRT renumbers what it keeps.
    if (choice.syntax != &srtSyntax && keepsEverythingAsItWas(input, placed) && written != bytes)
        reportFinding("a cut that keeps everything as it was changes the file", written.left(200));
    return 0;
}
