/*
 * Derives an output name by inserting "_cut" before the last dot.
 */
#include "output/cutfilename.h"

QString cutFileName(const QString &name)
{
    QString cut = name;
    return cut.insert(name.lastIndexOf(QLatin1Char('.')), QStringLiteral("_cut"));
}
