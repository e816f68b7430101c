/*
 * Answers a lone --help or --version word by writing a fixed text to standard output before any
 * count starts. The usage text and version line are constant arrays, and answeredHelpOrVersion
 * picks one by exact comparison. It also reports through the exit code whether standard output
 * took every byte.
 */
#include "helpversion.h"

#include "report/console.h"

namespace {

const char usageText[] =
    "Usage: gopscan INPUT [OPTION [OPTION]]\n"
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
    "Options (at most two):\n"
    "  list        one line per counted picture (H.264 and H.265)\n"
    "  noprogress  no progress lines\n"
    "  structure   frame types, coding, key frames and GOPs after the count\n"
    "  json        the count and the structure as one JSON object on standard output\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Everything but the JSON object goes to standard error and ends with\n"
    "\"framecount: N\";\n"
    "for H.264, N is the number of pictures minus one.\n"
    "Exit status: 0 counted, 1 failed, 255 (-1) bad arguments. See gopscan(1).\n";

// TOOLS_VERSION is joined to the neighbouring literals at compile time, so it has to expand to a
// string literal.
const char versionText[] = "gopscan " TOOLS_VERSION "\n";

} // namespace

bool answeredHelpOrVersion(const QStringList &words, int &exitCode)
{
    // Any extra word, even next to --help, means a normal run, so "gopscan --help list" is not
    // answered here.
    if (words.size() != 1)
        return false;
    const char *text = nullptr;
    // The comparison is exact and case-sensitive: "--HELP" or "-h" falls through to the count.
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
