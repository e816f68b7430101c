// The format table: one row per elementary stream format Gopscan counts, with what varies
// between them, and how a path chooses its row.
#pragma once

#include "formats/examiners.h"
#include "formats/streamformat.h"
#include "scan/blockscan.h"
#include "scan/startcodesearch.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

// The lines for an input that cannot be opened or read. "%1" stands for the path; translated
// texts pass through QObject's translation hook.
struct FailureTexts
{
    const char *open;
    const char *read;
    bool translated;
};

// A row of the table. A container (a transport or program stream) is a row of its own whose
// endings choose it: its demuxer, in containers/<name>/, hands the elementary stream's bytes to
// countInput() with the row of the codec it finds, as a file hands over a raw stream's bytes.
struct FormatRow
{
    const char *name;                    // the format's name in the JSON object
    std::array<const char *, 3> endings; // any letter case; unused entries are null
    const char *announcement;            // printed with the path before the count
    ScanScheme scheme;                   // read block, smallest searched buffer, buffer cap
    StartCodePattern searched;
    int examinedLength;                  // bytes from a start code's first byte it examines
    QByteArray (*totalText)(double blocks); // T of the progress lines
    FailureTexts failures;
    // A fresh frame count for one count; only some formats list pictures.
    std::unique_ptr<FrameCounter> (*startCount)(bool listElements);
    // A fresh structure reader for one count, with the structure report or JSON.
    std::unique_ptr<StructureReader> (*startStructure)();
};

const FormatRow &formatRow(StreamFormat format);

// The first row, in table order, one of whose endings the path has; null when none has.
const FormatRow *formatOfPath(const QString &path);
