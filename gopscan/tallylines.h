// Texts shared by the NAL unit statistics: header bytes, picture labels and tally blocks.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <array>

// Occurrences per header byte.
using HeaderTally = std::array<qint64, 256>;

// "0x" and two lower-case hexadecimal digits.
QByteArray keyText(uchar header);
// "NAME (0xHH)".
QByteArray namedKey(const char *name, uchar header);
// The listing line of a picture: its number from 0, " : " and its label.
QByteArray listingLine(qint64 number, const QByteArray &label);

bool hasEntries(const HeaderTally &tally);
// An empty line, the heading, and one line per seen header byte in ascending order: the
// label `label` gives the byte, " ", the count and " times.".
void appendTallyBlock(QByteArrayList &lines, const char *heading, const HeaderTally &tally,
                      QByteArray (*label)(uchar header));
// The summary's closing lines: an empty line, "max gop size: N", an empty line.
void appendGopSize(QByteArrayList &lines, qint64 maxGopSize);
void printLines(const QByteArrayList &lines);
