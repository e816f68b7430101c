// Fuzz target: Gopscan's dispatcher on a stream file whose ending, FUZZ_FILE_ENDING, is a
// compile definition (one target per format). The first byte of an input chooses the options
// (bit 0: list elements, bit 1: no progress, bit 2: the structure, bit 3: its report); the rest is the stream. No crash, no sanitizer
// report, memory within the fuzzer's limits.
#include "countframes.h"
#include "fuzzsupport.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString path = QDir(scratchFolder()).filePath(QStringLiteral("stream" FUZZ_FILE_ENDING));
    if (!writeWholeFile(path, QByteArray(reinterpret_cast<const char *>(data) + 1, int(size - 1))))
        reportFinding("can't write the stream to", path.toLocal8Bit());
    CountOptions options;
    options.listElements = data[0] & 1;
    options.noProgress = data[0] & 2;
    options.structure = data[0] & 4;
    options.reportStructure = data[0] & 8;
    countFrames(path, options);
    return 0;
}
