#include "commandline.h"

#include "cutlist/cutlistcheck.h"
#include "subtitleformat.h"

#include <QDir>
#include <QFile>

namespace {

// The checks after the input's: the cut list, then the output folder.
QString cutListAndFolderProblem(const QStringList &words, RunArguments &arguments)
{
    arguments.cutList = words.at(1).split(QLatin1Char(','));
    arguments.cutList.removeAll(QString()); // empty pieces are dropped
    if (arguments.cutList.isEmpty())
        return QStringLiteral("cut list seems to be empty!");
    const QString cutListRefusal = cutListProblem(arguments.cutList);
    if (!cutListRefusal.isEmpty())
        return cutListRefusal;

    arguments.outputFolder = words.at(2);
    if (!QDir(QDir::toNativeSeparators(arguments.outputFolder)).exists())
        return QStringLiteral("output folder: ") + arguments.outputFolder + QStringLiteral(" doesn't exist!");
    return QString();
}

} // namespace

QString argumentProblem(const QStringList &words, RunArguments &arguments)
{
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
        return cutListAndFolderProblem(words, arguments);

    // Only the last dot counts: my.subs/film.en.IDX gives my.subs/film.en.sub.
    arguments.subPath = arguments.indexPath;
    arguments.subPath.remove(arguments.indexPath.lastIndexOf(QLatin1Char('.')), arguments.indexPath.size());
    arguments.subPath += QStringLiteral(".sub");
    if (!QFile::exists(arguments.subPath))
        return QStringLiteral("found no file: ") + arguments.subPath;
    return cutListAndFolderProblem(words, arguments);
}
