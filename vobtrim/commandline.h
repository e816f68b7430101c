// The checks of the command line, made before anything is read or written.
#pragma once

#include <QString>
#include <QStringList>

struct SubtitleFormat;

struct RunArguments
{
    const SubtitleFormat *format = nullptr;
    QString indexPath; // the input: a VobSub index or a one-file subtitle track
    QString subPath; // VobSub only
    QStringList cutList;
    QString outputFolder;
    QStringList cutListLines; // what the cut list and the key frames made of the ranges, printed before the run
    QString helpOrVersion;    // "--help" or "--version" when an option asks for it; nothing else is checked then
};

// The line that refuses the arguments (the words after the program name), or an
// empty text when they pass; then arguments holds what the run needs.
QString argumentProblem(const QStringList &words, RunArguments &arguments);
