#include "helpversion.h"

#include "console.h"

#include <cstdio>
#include <cstring>

namespace {

const char usageText[] =
    "Usage: gopscan INPUT [list] [noprogress]\n"
    "       gopscan --help | --version\n"
    "\n"
    "Counts the frames of a raw video elementary stream without decoding it.\n"
    "The format comes from INPUT's ending, in any letter case:\n"
    "  .264 .h264 .avc    H.264\n"
    "  .265 .h265 .hevc   H.265 (HEVC)\n"
    "  .m2v               MPEG-2 video\n"
    "  .m4v               MPEG-4 Part 2\n"
    "  .vc1 .vc-1         VC-1\n"
    "\n"
    "  list        one line per counted picture (H.264 and H.265)\n"
    "  noprogress  no progress lines\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Everything else goes to standard error and ends with \"framecount: N\";\n"
    "for H.264, N is the number of pictures minus one.\n"
    "Exit status: 0 counted, 1 failed, 255 (-1) bad arguments. See gopscan(1).\n";

const char versionText[] = "gopscan " TOOLS_VERSION "\n";

} // namespace

bool answeredHelpOrVersion(const QStringList &words, int &exitCode)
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
    const size_t size = std::strlen(text);
    // A full disk or closed pipe must not pass for a printed text.
    if (std::fwrite(text, 1, size, stdout) == size && std::fflush(stdout) == 0) {
        exitCode = 0;
    } else {
        printLine(QByteArrayLiteral("Couldn't write to standard output."));
        exitCode = 1;
    }
    return true;
}
