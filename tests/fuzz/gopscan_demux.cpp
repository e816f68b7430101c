// Fuzz target: the transport and program stream demuxers under the container stream, on input
// held in memory. The first byte chooses the demuxer (bit 0: program stream) and how much each
// read asks for (the rest, times 61, plus 1), so that payload slices end at every place. No
// crash, no sanitizer report, and never more payload than input.
#include "containers/containerstream.h"
#include "containers/ps/psdemuxer.h"
#include "containers/ts/tsdemuxer.h"
#include "fuzzsupport.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    input.open(QIODevice::ReadOnly);
    std::unique_ptr<Demuxer> demuxer;
    if (data[0] & 1)
        demuxer = std::make_unique<PsDemuxer>();
    else
        demuxer = std::make_unique<TsDemuxer>();
    ContainerStream stream(input, *demuxer);
    stream.keepPesStarts();
    if (stream.findVideo(qint64(size)) != VideoFound::Found)
        return 0;
    const qint64 asked = (data[0] >> 1) * 61 + 1;
    QByteArray block(int(asked), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = stream.read(block.data(), asked);
        if (got <= 0)
            break;
        total += got;
        stream.dropPesStartsBefore(total);
    }
    if (total > qint64(size))
        reportFinding("more payload than input", QByteArray::number(total));
    return 0;
}
