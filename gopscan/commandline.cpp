#include "commandline.h"

#include "console.h"
#include "countframes.h"
#include "jsonreport.h"

namespace {

constexpr int fewestWords = 2; // program name and input path
constexpr int mostWords = 4;   // and two option words

QByteArray finalCountText(qint64 frames)
{
    return "framecount: " + QByteArray::number(frames);
}

} // namespace

int runGopscan(const QStringList &arguments)
{
    if (arguments.size() < fewestWords || arguments.size() > mostWords) {
        printLine(finalCountText(0));
        return -1;
    }
    CountOptions options;
    bool json = false;
    for (int i = fewestWords; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("list")) {
            options.listElements = true;
            printLine(QByteArrayLiteral("listing elements enabled"));
        } else if (arguments.at(i) == QLatin1String("noprogress")) {
            options.noProgress = true;
            printLine(QByteArrayLiteral("disabling progress indication"));
        } else if (arguments.at(i) == QLatin1String("structure")) {
            options.structure = true;
            options.reportStructure = true;
            printLine(QByteArrayLiteral("structure report enabled"));
        } else if (arguments.at(i) == QLatin1String("json")) {
            options.structure = true;
            json = true;
        } else if (arguments.at(i) == QLatin1String("keyframes")) {
            options.structure = true;
            options.keyFrames = true;
        }
    }
    const QString &path = arguments.at(1);
    const FrameCount count = countFrames(path, options);
    // A JSON object that did not reach standard output must not pass for a completed run.
    bool written = !json || writeStandardOutput(jsonReport(path, count));
    if (options.keyFrames && !json && count.completed && !count.keyFramesUntimed)
        written = writeStandardOutput(count.keyFrameLines);
    // The last output of every run, with no line end after it.
    printText(finalCountText(count.frames));
    return count.completed && written && !count.keyFramesUntimed ? 0 : 1;
}
