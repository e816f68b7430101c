// The run of one cut: a VobSub pair (load the index, cut index and .sub, write the new
// index; cuttervobsubpair.cpp) or a one-file subtitle track (read, cut, write;
// cutteronefile.cpp). What both share, and the output's name, is in cutter.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtContainerFwd>

class QFile;
struct IndexRecords;
struct PackRun;
struct SubtitleFormat;

class Cutter : public QObject
{
    Q_OBJECT

public:
    explicit Cutter(QObject *parent = nullptr);

    // The whole run of a VobSub pair; emits closeApplication once. True when the
    // output index was written.
    bool run(const QString &indexPath, const QString &subPath, const QStringList &cutList,
             const QString &outputFolder);

    // The whole run of a one-file format (any but VobSub): reads, cuts and writes
    // <name>_cut<.ext> into the output folder; emits closeApplication once. True
    // when the output was written.
    bool runOneFile(const SubtitleFormat &format, const QString &inputPath, const QStringList &cutList,
                    const QString &outputFolder);

    // The text after the path's last native separator, also for a folder; empty
    // when the path ends with a separator.
    static QString fileNameOf(const QString &path);

    // Where the output goes: the input's name with "_cut" before its extension,
    // in the output folder (an empty folder is the working directory).
    static QString outputIndexPath(const QString &indexPath, const QString &outputFolder);

    // Writes the cut .sub into cutSub (given closed), a finished temporary for the
    // cut .sub's path beside the input .sub (see replacefile.h) that the caller
    // renames into place, and returns the new index text; a null text when the
    // cut failed (the reason has been printed, nothing is left behind).
    static QString cutIndex(const QString &indexText, const QString &subPath, const QStringList &cutList,
                            const QString &indexPath, QFile &cutSub);

signals:
    void closeApplication();

private:
    static bool runSteps(const QString &indexPath, const QString &subPath, const QStringList &cutList,
                         const QString &outputFolder);
    static bool runOneFileSteps(const SubtitleFormat &format, const QString &inputPath,
                                const QStringList &cutList, const QString &outputFolder);
    // True, with the refusal printed, when an output name leads to one of the inputs.
    static bool outputIsInput(const QString &outputPath, const QStringList &inputPaths);
    // Writes the index text into the open temporary and finishes it; then renames
    // the finished cut .sub and the index into place, the .sub first.
    static bool writeOutputPair(QFile &cutSub, const QString &cutSubPath, QFile &index, const QString &outputPath,
                                const QString &indexText);
    // Opens the input .sub (given as input, closed) for reading; false, with the
    // failure line printed, when it is no regular file or can't be opened.
    static bool openSub(QFile &input, const QString &subPath);
    // Stage 2 of a cut made track by track: one walk of the .sub sizes every
    // entry and gives the kept subtitles' packs. False when the .sub can't be
    // read or an entry points at no subtitle (the reason has been printed).
    static bool measureTracks(const QString &subPath, const QString &indexPath, IndexRecords &records,
                              QVector<PackRun> &runs);
    // Stage 4: copies the kept subtitles' packs when the index is cut track by
    // track (runs), else each kept entry's byte range, into output (given closed),
    // a temporary for the cut .sub left open for finishCutSub. False, with the
    // failure line printed and nothing left behind, when the copy fails.
    static bool writeCutSub(const QString &subPath, const IndexRecords &records, const QVector<PackRun> &runs,
                            bool byTrack, QFile &output);
    // Syncs and closes the copied cut .sub (output), a finished temporary then.
    // False, with the failure line printed and nothing left behind, when that fails.
    static bool finishCutSub(const QString &subPath, QFile &output);
};
