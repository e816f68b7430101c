#include "countframes.h"

#include "console.h"
#include "countformat.h"
#include "formattable.h"

FrameCount countFrames(const QString &path, bool listElements, bool noProgress)
{
    const FrameFormat *format = formatOfPath(path);
    if (!format) {
        printLine(QStringLiteral("Unsupported input: ") + path);
        return {};
    }
    printLine(QLatin1String(format->announcement) + path);
    return countFormatFrames(*format, path, {listElements, noProgress});
}
