#include "countframes.h"

#include "console.h"
#include "formattable.h"

FrameCount countFrames(const QString &path, const CountOptions &options)
{
    const FrameFormat *format = formatOfPath(path);
    if (!format) {
        FrameCount count;
        count.failure = (QStringLiteral("Unsupported input: ") + path).toLocal8Bit();
        printLine(count.failure);
        return count;
    }
    printLine(QLatin1String(format->announcement) + path);
    return countFormatFrames(*format, path, options);
}
