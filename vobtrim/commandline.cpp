#include "commandline.h"

#include "cutlist/cutlistcheck.h"
#include "cutlist/cutlistforms.h"
#include "cutlist/cutplan.h"
#include "cutlist/keyframes.h"
#include "subtitleformat.h"

#include <QDir>
#include <QFile>

namespace {

struct Options
{
    FrameRate rate;
    QString keyFramesPath;
    SnapMode snap = SnapMode::Before;
};

// Takes the options off the front of the words: those that begin with "--", up to "--".
// Three words are always the input, the cut list and the folder, whatever they begin with:
// a front end calls with three, and options come only with more.
QString optionProblem(QStringList &words, Options &options, RunArguments &arguments)
{
    if (words.size() <= 3)
        return QString();
    while (!words.isEmpty() && words.first().startsWith(QLatin1String("--"))) {
        const QString option = words.takeFirst();
        if (option == QLatin1String("--"))
            break;
        if (option == QLatin1String("--help") || option == QLatin1String("--version")) {
            arguments.helpOrVersion = option;
            return QString();
        }
        const bool takesValue = option == QLatin1String("--fps") || option == QLatin1String("--keyframes")
                                || option == QLatin1String("--snap");
        if (!takesValue)
            return QStringLiteral("Unknown option: ") + option;
        if (words.isEmpty())
            return QStringLiteral("Option %1 needs a value.").arg(option);
        const QString value = words.takeFirst();
        if (option == QLatin1String("--fps")) {
            if (!readFrameRate(value, options.rate))
                return QStringLiteral("Bad frame rate: ") + value;
        } else if (option == QLatin1String("--keyframes")) {
            options.keyFramesPath = value;
        } else if (value == QLatin1String("before") || value == QLatin1String("after")) {
            options.snap = value == QLatin1String("before") ? SnapMode::Before : SnapMode::After;
        } else {
            return QStringLiteral("Bad snap mode: ") + value;
        }
    }
    return QString();
}

// Vobtrim's own ranges as kept ranges, for snapping.
QVector<KeptRange> keptRangesOf(const QStringList &cutList)
{
    QVector<KeptRange> ranges;
    for (const QString &item : cutList) {
        const QStringList parts = item.split(QLatin1Char('-'));
        KeptRange range;
        range.start = exactTime(cutListMilliseconds(parts.at(0).trimmed()), 1000);
        range.end = exactTime(cutListMilliseconds(parts.at(1).trimmed()), 1000);
        ranges.append(range);
    }
    return ranges;
}

// Reads the cut list in whichever form it has, then snaps it to the key frames.
QString cutListProblemOf(const QString &argument, const Options &options, RunArguments &arguments)
{
    const CutListReading reading = readCutList(argument, options.rate);
    if (!reading.refusal.isEmpty())
        return reading.refusal;
    QVector<KeptRange> ranges = reading.ranges;
    if (reading.ownForm) {
        arguments.cutList = argument.split(QLatin1Char(','));
        arguments.cutList.removeAll(QString()); // empty pieces are dropped
        if (arguments.cutList.isEmpty())
            return QStringLiteral("cut list seems to be empty!");
        const QString cutListRefusal = cutListProblem(arguments.cutList);
        if (!cutListRefusal.isEmpty())
            return cutListRefusal;
        if (options.keyFramesPath.isEmpty())
            return QString();
        ranges = keptRangesOf(arguments.cutList);
    } else {
        arguments.cutListLines.append(cutListLine(reading));
    }
    if (!options.keyFramesPath.isEmpty()) {
        const KeyFrameReading keyFrames = readKeyFrames(options.keyFramesPath, options.rate);
        if (!keyFrames.refusal.isEmpty())
            return keyFrames.refusal;
        const SnappedRanges snapped = snapToKeyFrames(ranges, keyFrames.times, options.snap);
        // Vobtrim's own ranges that no key frame moved stay as they were given.
        if (reading.ownForm && snapped.lines.isEmpty())
            return QString();
        if (snapped.ranges.isEmpty())
            return keepsNothingLine(reading.ownForm ? argument : reading.source);
        arguments.cutListLines.append(snapped.lines);
        ranges = snapped.ranges;
    }
    arguments.cutList = exactItemsOf(ranges);
    return QString();
}

// The checks after the input's: the cut list, then the output folder.
QString cutListAndFolderProblem(const QStringList &words, const Options &options, RunArguments &arguments)
{
    const QString cutListRefusal = cutListProblemOf(words.at(1), options, arguments);
    if (!cutListRefusal.isEmpty())
        return cutListRefusal;

    arguments.outputFolder = words.at(2);
    if (!QDir(QDir::toNativeSeparators(arguments.outputFolder)).exists())
        return QStringLiteral("output folder: ") + arguments.outputFolder + QStringLiteral(" doesn't exist!");
    return QString();
}

} // namespace

QString argumentProblem(const QStringList &commandLine, RunArguments &arguments)
{
    QStringList words = commandLine;
    Options options;
    const QString optionRefusal = optionProblem(words, options, arguments);
    if (!optionRefusal.isEmpty() || !arguments.helpOrVersion.isEmpty())
        return optionRefusal;
    if (words.size() != 3)
        return QStringLiteral("usage: Vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"");

    arguments.indexPath = words.at(0);
    // A front end reads this line, so it names the .idx whatever else Vobtrim cuts.
    arguments.format = subtitleFormatOf(arguments.indexPath);
    if (!arguments.format)
        return arguments.indexPath + QStringLiteral("isn't a .idx file!");
    if (!QFile::exists(arguments.indexPath))
        return QStringLiteral("found no file: ") + arguments.indexPath;
    if (!arguments.format->pairedWithSub)
        return cutListAndFolderProblem(words, options, arguments);

    // Only the last dot counts: my.subs/film.en.IDX gives my.subs/film.en.sub.
    arguments.subPath = arguments.indexPath;
    arguments.subPath.remove(arguments.indexPath.lastIndexOf(QLatin1Char('.')), arguments.indexPath.size());
    arguments.subPath += QStringLiteral(".sub");
    if (!QFile::exists(arguments.subPath))
        return QStringLiteral("found no file: ") + arguments.subPath;
    return cutListAndFolderProblem(words, options, arguments);
}
