// Reading the fields of an index line, in the input and in the sized form.
// Unreadable numbers read as 0.
#pragma once

#include "vobsub/indexentry.h"

#include <QString>
#include <QStringList>

// The index text split into its lines, each trimmed (CR LF line ends lose the CR).
QStringList trimmedIndexLines(const QString &indexText);

// Where the time code field's text stands: after "timestamp:" up to the first
// ",", without the blanks around it.
TextSpan timeCodeSpanOf(const QString &line);

// Time code field: after "timestamp:" up to the first ",", trimmed.
QString timeCodeFieldOf(const QString &line);

// Seconds of the time code field (negative for a time before 0).
double timeOf(const QString &line);

// Input form: the text after the last ":", 1 to 9 hexadecimal digits.
qint64 hexPositionOf(const QString &line);

// Sized form: the text after the last ":", read as decimal.
qint64 sizeOf(const QString &line);

// Sized form: the position stage 1 wrote, after the last ":" but one up to the
// next ",", read as decimal. Text between the fields can't be taken for it.
qint64 positionOf(const QString &line);
