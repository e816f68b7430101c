// One row of the format table: what varies between the stream formats Gopscan counts.
#pragma once

#include "blockscan.h"
#include "startcodesearch.h"
#include "streamstructure.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <memory>

// What a format makes of the start codes found in one count.
class StartCodeExaminer
{
public:
    virtual ~StartCodeExaminer() = default;
    // Examines every start code in the buffer's unconsumed bytes whose first `examinedLength`
    // bytes have been read, consuming what it has examined. A format implements it through
    // StartCodeWalk (examinestartcodes.h) with an examination of one unit at a time.
    virtual void examineBuffer(SearchBuffer &buffer, const StartCodePattern &pattern,
                               int examinedLength) = 0;
    // Takes in the unit whose start code begins at `position` and returns the index the next
    // search starts at; the structured scan calls it for each start code it hands over.
    virtual int examine(const uchar *data, int position) = 0;
    // After a completed scan: prints what the format reports at the end and returns the count.
    virtual qint64 finish() = 0;
};

// The lines for an input that cannot be opened or read. "%1" stands for the path; translated
// texts pass through QObject's translation hook.
struct FailureTexts
{
    const char *open;
    const char *read;
    bool translated;
};

struct FrameFormat
{
    const char *name;                    // the format's name in the JSON object
    std::array<const char *, 3> endings; // any letter case; unused entries are null
    const char *announcement;            // printed with the path before the count
    ScanScheme scheme;                   // read block, smallest searched buffer, buffer cap
    StartCodePattern searched;
    int examinedLength;                  // bytes from a start code's first byte it examines
    QByteArray (*totalText)(double blocks); // T of the progress lines
    FailureTexts failures;
    // A fresh examination for one count; only some formats list pictures.
    std::unique_ptr<StartCodeExaminer> (*startCount)(bool listElements);
    // A fresh structure tally for one count, with the structure report or JSON.
    std::unique_ptr<StructureExaminer> (*startStructure)();
};
