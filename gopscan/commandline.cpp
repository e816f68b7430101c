/*
 * Runs one Gopscan invocation: it answers a lone --help or --version, checks the word count, turns
 * the option words into CountOptions, counts the input's frames and writes the JSON report or the
 * key frame lines to standard output. Every path past the help check ends with a "framecount:"
 * text on standard error, which callers read for the count. The exit code combines whether the
 * count completed, whether standard output took its text and whether any key frame went untimed.
 */
#include "commandline.h"

#include "countframes.h"
#include "report/jsonreport.h"

#include "consolelines.h"
#include "helpandversion.h"

namespace {

const char usageText[] =
    "Usage: gopscan INPUT [OPTION [OPTION]]\n"
    "       gopscan --help | --version\n"
    "\n"
    "Counts the frames of a raw video elementary stream, or of the video stream of an\n"
    "MPEG container, without decoding it.\n"
    "The format comes from INPUT's ending, in any letter case:\n"
    "  .264 .h264 .avc    H.264\n"
    "  .265 .h265 .hevc   H.265 (HEVC)\n"
    "  .m2v               MPEG-2 video\n"
    "  .m4v               MPEG-4 Part 2\n"
    "  .vc1 .vc-1         VC-1\n"
    "  .ts .m2ts .mts     MPEG transport stream (188/192/204-byte packets)\n"
    "  .mpg .mpeg .vob .m2p  MPEG program stream\n"
    "\n"
    "Options (at most two):\n"
    "  list        one line per counted picture (H.264 and H.265)\n"
    "  noprogress  no progress lines\n"
    "  structure   frame types, coding, key frames and GOPs after the count\n"
    "  json        the count and the structure as one JSON object on standard output\n"
    "  keyframes   the key frames (time, frame, offset, kind) on standard output\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Everything but the JSON object goes to standard error and ends with\n"
    "\"framecount: N\";\n"
    "for H.264, N is the number of pictures minus one.\n"
    "Exit status: 0 counted, 1 failed, 255 (-1) bad arguments. See gopscan(1).\n";

const char versionText[] = "gopscan " TOOLS_VERSION "\n";

constexpr int fewestWords = 2; // program name and input path
constexpr int mostWords = 4;   // and two option words

QByteArray finalCountText(qint64 frames)
{
    return "framecount: " + QByteArray::number(frames);
}

} // namespace

int runGopscan(const QStringList &arguments)
{
    int helpStatus = 0;
    if (answeredHelpOrVersion(arguments.mid(1), usageText, versionText, helpStatus))
        return helpStatus;
    if (arguments.size() < fewestWords || arguments.size() > mostWords) {
        // Even a bad call ends with "framecount: 0", so callers still find the usual last text;
        // the usage text gives the -1 status as 255.
        printLine(finalCountText(0));
        return -1;
    }
    CountOptions options;
    bool json = false;
    // Unknown words are ignored, and a repeated word only repeats its line; json and keyframes
    // print no option line.
    for (int i = fewestWords; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("list")) {
            options.listElements = true;
            printLine(QByteArrayLiteral("listing elements enabled"));
        } else if (arguments.at(i) == QLatin1String("noprogress")) {
            options.noProgress = true;
            printLine(QByteArrayLiteral("disabling progress indication"));
        } else if (arguments.at(i) == QLatin1String("structure")) {
            options.structure = true;
            options.reportStructure = true;
            printLine(QByteArrayLiteral("structure report enabled"));
        } else if (arguments.at(i) == QLatin1String("json")) {
            // Structure, json and keyframes all need the structure gathered; only structure asks
            // for it on standard error.
            options.structure = true;
            json = true;
        } else if (arguments.at(i) == QLatin1String("keyframes")) {
            options.structure = true;
            options.keyFrames = true;
        }
    }
    const QString &path = arguments.at(1);
    const FrameCount count = countFrames(path, options);
    // A JSON object that did not reach standard output must not pass for a completed run.
    bool written = !json || writeStandardOutput(jsonReport(path, count));
    // Key frame lines go out only without json, after a completed count with every key frame
    // timed; this replaces `written`, which was true here because json was off.
    if (options.keyFrames && !json && count.completed && !count.keyFramesUntimed)
        written = writeStandardOutput(count.keyFrameLines);
    // The last output of every run, with no line end after it.
    printText(finalCountText(count.frames));
    return count.completed && written && !count.keyFramesUntimed ? 0 : 1;
}
