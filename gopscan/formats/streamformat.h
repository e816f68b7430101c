// The elementary stream formats Gopscan counts, in the order of the format table's rows.
#pragma once

enum class StreamFormat { H264, Vc1, Mpeg4Part2, Mpeg2, Hevc };
