#include "helpversion.h"

#include "helpandversion.h"

namespace {

const char usageText[] =
    "Usage: vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"\n"
    "       vobtrim --help | --version\n"
    "\n"
    "Cuts a VobSub pair (.idx + .sub) to the ranges of a cut list and closes the gaps\n"
    "between them; every subtitle track of the pair is cut the same way.\n"
    "Writes NAME_cut.sub beside NAME.sub and NAME_cut.idx into the output folder.\n"
    "A PGS stream (NAME.sup) is cut the same way into NAME_cut.sup in the output folder.\n"
    "\n"
    "A text track (NAME.srt, .ass, .ssa or .vtt) in place of the .idx is cut by the\n"
    "same rules into NAME_cut.srt (.ass, .ssa, .vtt) in the output folder; only the\n"
    "times of kept cues are rewritten, everything else stays byte for byte.\n"
    "\n"
    "  cutlist        ranges hh:mm:ss:zzz-hh:mm:ss:zzz separated by commas, e.g.\n"
    "                 \"00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000\"\n"
    "  output folder  an existing folder; \"\" means the working directory\n"
    "  --help         print this text and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Progress and errors go to standard error, one line each.\n"
    "Exit status: 0 written, 1 failed, 255 (-1) bad arguments. See vobtrim(1).\n";

const char versionText[] = "vobtrim " TOOLS_VERSION "\n";

} // namespace

bool answeredHelpOrVersion(const QStringList &words, int &exitCode)
{
    return answeredHelpOrVersion(words, usageText, versionText, exitCode);
}
