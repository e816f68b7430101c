#include "countframes.h"

#include "console.h"
#include "containers/countcontainer.h"
#include "formattable.h"

FrameCount countFrames(const QString &path, const CountOptions &options)
{
    if (const ContainerFormat *container = containerOfPath(path))
        return countContainerFrames(*container, path, options);
    const FrameFormat *format = formatOfPath(path);
    if (!format) {
        FrameCount count;
        count.failure = (QStringLiteral("Unsupported input: ") + path).toLocal8Bit();
        printLine(count.failure);
        return count;
    }
    printLine(QLatin1String(format->announcement) + path);
    FrameCount count = countFormatFrames(*format, path, options);
    // Raw streams give no times yet.
    if (options.keyFrames && count.completed) {
        count.keyFramesUntimed = true;
        printLine(QByteArrayLiteral(
            "Key-frame times need a frame rate: this stream states none; give fps=RATE."));
    }
    return count;
}
