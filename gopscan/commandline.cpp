#include "commandline.h"

#include "console.h"
#include "countframes.h"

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
    bool listElements = false;
    bool noProgress = false;
    for (int i = fewestWords; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("list")) {
            listElements = true;
            printLine(QByteArrayLiteral("listing elements enabled"));
        } else if (arguments.at(i) == QLatin1String("noprogress")) {
            noProgress = true;
            printLine(QByteArrayLiteral("disabling progress indication"));
        }
    }
    const FrameCount count = countFrames(arguments.at(1), listElements, noProgress);
    // The last output of every run, with no line end after it.
    printText(finalCountText(count.frames));
    return count.completed ? 0 : 1;
}
