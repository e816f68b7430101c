// The checks of the command line, made before anything is read or written.
#pragma once

#include <QString>
#include <QStringList>

struct RunArguments
{
    QString indexPath;
    QString subPath;
    QStringList cutList;
    QString outputFolder;
};

// The line that refuses the arguments (the words after the program name), or an
// empty text when they pass; then arguments holds what the run needs.
QString argumentProblem(const QStringList &words, RunArguments &arguments);
