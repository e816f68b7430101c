// Test bytes packed with start codes, the plain byte-by-byte search the searches are checked
// against, and what repeated calls of a search find.
#pragma once

#include <QByteArray>
#include <QList>

#include <random>
#include <vector>

inline QByteArray startCode(uchar suffix)
{
    return QByteArray::fromHex("000001") + char(suffix);
}

// At least `size` bytes of start codes with a random value or a value of `chosen()`, 00 01
// pairs after zero runs, and stretches of up to `longestGap - 1` other bytes, in random order.
template <typename Chosen>
inline QByteArray denseStartCodes(std::mt19937 &random, int size, int longestGap, Chosen chosen)
{
    QByteArray bytes;
    while (bytes.size() < size) {
        switch (random() % 4) {
        case 0:
            bytes += startCode(uchar(random() % 256));
            break;
        case 1:
            bytes += startCode(chosen());
            break;
        case 2:
            bytes += QByteArray(int(random() % 4), '\0') + '\1';
            break;
        default:
            bytes += QByteArray(int(random() % uint(longestGap)), char(0xA5 + random() % 3));
        }
    }
    return bytes;
}

// Every index >= from where 00 00 01 (followed by `suffix` unless it is negative) lies wholly
// before `end`, tested byte by byte.
inline QList<int> plainStartCodes(const QByteArray &bytes, int from, int end, int suffix)
{
    const int length = suffix < 0 ? 3 : 4;
    QList<int> found;
    for (int index = from; index + length <= end; ++index) {
        if (bytes[index] == 0 && bytes[index + 1] == 0 && bytes[index + 2] == 1
            && (suffix < 0 || uchar(bytes[index + 3]) == suffix))
            found << index;
    }
    return found;
}

inline const uchar *dataOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uchar *>(bytes.constData());
}

// Every start code that repeated calls of `search(from, found, capacity)` find, each call going
// on from one past the last one the previous call filled in; {-1} where a call gives a count
// out of range or writes past `capacity`.
template <typename Search>
QList<int> foundByCalls(Search search, int from, int capacity)
{
    QList<int> all;
    std::vector<int> found(size_t(capacity) + 1, -7); // one more, to see that none is written
    for (;;) {
        const int count = search(from, found.data(), capacity);
        if (count < 0 || count > capacity || found[size_t(capacity)] != -7)
            return {-1};
        for (int i = 0; i < count; ++i)
            all << found[size_t(i)];
        if (count < capacity)
            return all;
        from = found[size_t(count - 1)] + 1;
    }
}
