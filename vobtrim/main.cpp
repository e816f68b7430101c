// Vobtrim: cuts a subtitle track (a VobSub pair, or one file of another format) to the
// ranges of a cut list, given in Vobtrim's own form or in one of the forms other tools write.
#include "commandline.h"
#include "consolelines.h"
#include "cutter.h"
#include "helpversion.h"
#include "output/interruptcleanup.h"
#include "platform.h"
#include "subtitleformat.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // A front end that stops reading leaves the cut to finish, and its exit code to tell.
    reportBrokenPipeAsWriteFailure();
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromUtf8(argv[i]));
    int helpStatus = 0;
    if (answeredHelpOrVersion(words, helpStatus))
        return helpStatus;
    RunArguments arguments;
    const QString refusal = argumentProblem(words, arguments);
    if (!refusal.isEmpty()) {
        printLine(refusal);
        return -1;
    }
    if (!arguments.helpOrVersion.isEmpty() && answeredHelpOrVersion(QStringList{arguments.helpOrVersion}, helpStatus))
        return helpStatus;

    // From here on a run may write temporaries: an interrupt removes them.
    removeTemporariesOnInterrupt();
    QCoreApplication application(argc, argv);
    Cutter cutter(&application);
    // Queued: the run asks to quit before the event loop exists.
    QObject::connect(&cutter, SIGNAL(closeApplication()), &application, SLOT(quit()), Qt::QueuedConnection);
    for (const QString &line : qAsConst(arguments.cutListLines))
        printLine(line);
    const bool written = arguments.format->pairedWithSub
                             ? cutter.run(arguments.indexPath, arguments.subPath, arguments.cutList,
                                          arguments.outputFolder)
                             : cutter.runOneFile(*arguments.format, arguments.indexPath, arguments.cutList,
                                                 arguments.outputFolder);
    const int loopResult = application.exec();
    return exitCodeAfterStandardError(written ? loopResult : 1);
}
