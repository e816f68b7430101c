/*
 * Holds the texts printed for --help and --version. It passes the words, both texts and exitCode
 * to the four-argument answeredHelpOrVersion and returns that overload's result.
 */
#include "helpversion.h"

#include "helpandversion.h"

namespace {

// This is the usage printed for --help: the argument forms, the cut-list forms, the options and
// the exit statuses. It is a plain literal with no link to the parsing code, so any change to the
// accepted forms or options has to be made here by hand. Each line ends with its own newline, so
// the text prints as it stands.
const char usageText[] =
    "Usage: vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"\n"
    "       vobtrim [options] INPUT \"cutlist\" \"output folder\"\n"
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
    "                 or the path of a cut list file, its form found from its content:\n"
    "                   EDL: START END [ACTION] a line; ACTION 0 or 3 removes the range;\n"
    "                     times in seconds, [h:]mm:ss[.fff] or #FRAME\n"
    "                   detector frame list: FILE PROCESSING COMPLETE <n> FRAMES AT <r>,\n"
    "                     a line of dashes, then START END frames to remove\n"
    "                   segment list (CSV): START,END[,NAME] ranges to keep; an empty END\n"
    "                     keeps to the end\n"
    "                 or the list itself:\n"
    "                   parts:START-END,+START-END...  times hh:mm:ss[.fffffffff], 12s or\n"
    "                     500ms; an empty START is the previous end, an empty END the end\n"
    "                   Trim(A,B)++Trim(C,D)...  frames A to B; B = 0: to the end;\n"
    "                     B < 0: -B frames\n"
    "                 Removed ranges become the ranges between them; a line\n"
    "                 \"Cut list ...: <form>, <n> ranges kept: ...\" shows what is kept.\n"
    "  output folder  an existing folder; \"\" means the working directory\n"
    "\n"
    "Options (before the input; \"--\" ends them):\n"
    "  --fps RATE         the video's frame rate for lists that count frames: 25,\n"
    "                     23.976 (24000/1001), 29.97, 30000/1001, ...\n"
    "  --keyframes FILE   the cut video's key frames: one time a line (seconds or\n"
    "                     hh:mm:ss.fff, more fields allowed, K/D/_ flags second), or\n"
    "                     \"# keyframe format v1\", \"fps <r>\", frame numbers\n"
    "  --snap before      each kept range starts at the key frame at or before it\n"
    "                     (the default with --keyframes)\n"
    "  --snap after       each start and end moves to the key frame at or after it\n"
    "  --help             print this text and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "Progress and errors go to standard error, one line each.\n"
    "Exit status: 0 written, 1 failed, 255 (-1) bad arguments. See vobtrim(1).\n";

// The text is built by literal concatenation, so TOOLS_VERSION has to expand to a string literal
// at compile time. Like the usage, it ends with a newline.
const char versionText[] = "vobtrim " TOOLS_VERSION "\n";

} // namespace

// exitCode is passed through by reference, and the boolean result comes unchanged from the shared
// overload.
bool answeredHelpOrVersion(const QStringList &words, int &exitCode)
{
    return answeredHelpOrVersion(words, usageText, versionText, exitCode);
}
