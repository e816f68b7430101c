#include "helpandversion.h"

#include "consolelines.h"

bool answeredHelpOrVersion(const QStringList &words, const char *usageText,
                           const char *versionText, int &exitCode)
{
    if (words.size() != 1)
        return false;
    const char *text = nullptr;
    if (words.first() == QLatin1String("--help"))
        text = usageText;
    else if (words.first() == QLatin1String("--version"))
        text = versionText;
    else
        return false;
    // A full disk or closed pipe must not pass for a printed text.
    exitCode = writeStandardOutput(QByteArray(text)) ? 0 : 1;
    return true;
}
