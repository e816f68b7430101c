/*
 * Finds which input, if any, the output path resolves to.
 */
#include "output/sameinput.h"

#include "output/platformfile.h"

QString inputAtOutput(const QString &outputPath, const QStringList &inputPaths)
{
    for (const QString &input : inputPaths) {
        if (isSameFile(outputPath, input))
            return input;
    }
    return QString();
}
