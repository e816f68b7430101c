// The subtitle formats Vobtrim cuts, one row each in subtitleformat.cpp, chosen by the
// input's ending. A VobSub pair is cut by Cutter::run; every other format is one file that
// its prepare function reads once into values and cuts, before anything is written, and
// whose write function then writes the cut in one go; its row also words its refusals.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;

// Why an input is refused. Unreadable is every format's; the other kinds are those
// of one format, whose row turns them into the console line.
struct InputProblem
{
    enum Kind {
        None,
        Unreadable,        // can't be opened or read
        UnreadableCue,     // text: where = the block's first line (from 1), text = that line
        UnreadableSegment, // PGS: where = byte offset, text = a short reason
        PastPgsTime,       // PGS: a moved PTS doesn't fit in 32 bits
        PgsOutputTooLarge  // PGS: the cut would write more than twice the input's size plus 1 MiB
    };
    Kind kind = None;
    qint64 where = 0;
    QString text;
};

// A cut decided in full, waiting to be written.
struct PreparedCut
{
    InputProblem problem;
    qint64 kept = 0;
    qint64 total = 0;
    // Writes the whole cut to output (open, empty); false when a read or write fails.
    std::function<bool(QFile &output)> write;
    // Set by a failed write when it was the input's read that failed.
    std::shared_ptr<bool> inputFailed = std::make_shared<bool>(false);
};

struct SubtitleFormat
{
    const char *ending;  // lower case, with its dot; the input's ending in any letter case
    bool pairedWithSub;  // VobSub: the .idx names a .sub beside it
    qint64 maxInputSize; // larger inputs are refused unread
    // One-file formats: reads inputPath and cuts it by cutList (every item a valid range).
    PreparedCut (*prepare)(const QString &inputPath, const QStringList &cutList);
    // One-file formats: the console line that refuses inputPath for one of the
    // format's own problems; empty for any other (the run then says it can't read it).
    QString (*refusalLine)(const InputProblem &problem, const QString &inputPath);
};

// The format of an input path by its ending, or nullptr when Vobtrim cuts no such file.
const SubtitleFormat *subtitleFormatOf(const QString &path);
