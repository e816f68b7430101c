// Reading the fields of an index line. Unreadable numbers read as 0.
#pragma once

#include <QString>

// The index text split into its lines, each trimmed (CR LF line ends lose the CR).
QStringList trimmedIndexLines(const QString &indexText);

// Where the time code field's text stands: after "timestamp:" up to the first
// ",", without the blanks around it.
struct TextSpan
{
    int start = 0;
    int end = 0;
};
TextSpan timeCodeSpanOf(const QString &line);

// Time code field: after "timestamp:" up to the first ",", trimmed.
QString timeCodeFieldOf(const QString &line);

// Seconds of the time code field.
double timeOf(const QString &line);

// Input form: the text after the last ":", read as hexadecimal.
qint64 hexPositionOf(const QString &line);

// Sized form: the text after the last ":", read as decimal.
qint64 sizeOf(const QString &line);

// Sized form: the text after the first "filepos:" up to the next ",", read as decimal.
qint64 positionOf(const QString &line);
