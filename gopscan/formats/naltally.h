// What the H.264 and H.265 counters share: the tally of NAL unit header bytes, the picture
// listing line, the summary's blocks, and the count that walks their 3-byte start codes.
#pragma once

#include "formats/examiners.h"
#include "consolelines.h"
#include "scan/startcodewalk.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <array>

// Occurrences per header byte.
using HeaderTally = std::array<qint64, 256>;

struct NalTally
{
    qint64 pictures = 0;    // pictures counted so far
    qint64 gopPictures = 0; // pictures since the latest key picture's mark, or since the start
    qint64 maxGopSize = 0;  // the largest finished GOP
    HeaderTally counted{};       // pictures per (first) header byte
    HeaderTally parameterSets{}; // parameter sets per (first) header byte
    HeaderTally unknown{};       // H.264: other units whose lead bit is set
};

// "0x" and two lower-case hexadecimal digits.
QByteArray keyText(uchar header);
// "NAME (0xHH)".
QByteArray namedKey(const char *name, uchar header);

// Prints a picture's listing line: its number from 0, " : " and its label.
void printPictureListing(qint64 number, const QByteArray &label);

// Counts the picture that starts with a unit of this header byte: prints its listing line (its
// number from 0, " : " and `label(header)`) first when `listElements` is set.
inline void countPicture(NalTally &tally, uchar header, QByteArray (*label)(uchar header),
                         bool listElements)
{
    if (listElements)
        printPictureListing(tally.pictures, label(header));
    ++tally.pictures;
    ++tally.counted[header];
}

bool hasEntries(const HeaderTally &tally);
// An empty line, the heading, and one line per seen header byte in ascending order: the
// label `label` gives the byte, " ", the count and " times.".
void appendTallyBlock(QByteArrayList &lines, const char *heading, const HeaderTally &tally,
                      QByteArray (*label)(uchar header));
// The summary's closing lines: an empty line, "max gop size: N", an empty line.
void appendGopSize(QByteArrayList &lines, qint64 maxGopSize);

// The count of a NAL unit codec. `Codec::takeUnit(tally, header, listElements)` takes in the
// unit whose header bytes begin at `header`, right after a 3-byte start code, and returns how
// many bytes from the start code's first are consumed; `Codec::summaryLines(tally)` gives the
// statistics printed after a completed scan and `Codec::finalCount(tally)` the count.
template <typename Codec>
class NalUnitCount : public StartCodeWalk<NalUnitCount<Codec>>
{
public:
    explicit NalUnitCount(bool listElements) : m_listElements(listElements) {}

    int takeUnit(const uchar *data, int position) override
    {
        return position + Codec::takeUnit(m_tally, data + position + startCodeLength,
                                          m_listElements);
    }

    qint64 finish() override
    {
        printLines(Codec::summaryLines(m_tally));
        return Codec::finalCount(m_tally);
    }

private:
    static constexpr int startCodeLength = 3;
    NalTally m_tally;
    bool m_listElements;
};
