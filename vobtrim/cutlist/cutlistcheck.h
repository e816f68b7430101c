// Refusing cut list items that are no range, before any file is touched.
#pragma once

#include <QString>
#include <QStringList>

// The line that refuses the first bad item of the cut list, or an empty text when
// every item is two valid hh:mm:ss:zzz time codes joined by "-", the end not
// before the start.
QString cutListProblem(const QStringList &cutList);
