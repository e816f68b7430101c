// A text subtitle file as its readers see it: UTF-8 or legacy 8-bit bytes without the
// byte-order mark, UTF-16 (with its mark) decoded to UTF-8; and the way back, so that a cut
// is written in the encoding and with the mark its input had.
#pragma once

#include <QByteArray>
#include <QString>

struct TextFile
{
    enum Encoding {
        Bytes,             // UTF-8 or an 8-bit code page: passed through as bytes
        Utf16LittleEndian, // from the mark FF FE
        Utf16BigEndian     // from the mark FE FF
    };
    Encoding encoding = Bytes;
    QByteArray mark;    // the byte-order mark as it stood, or empty
    QByteArray text;    // what follows the mark; UTF-16 decoded to UTF-8
    QByteArray storage; // owns the bytes text may point into: text is used with its file
};

// Splits bytes into mark and text. False for UTF-16 that doesn't decode (an odd length, a
// lone surrogate): such text couldn't be written back as it was.
bool textFileOf(const QByteArray &bytes, TextFile &file);

// True when text[at..] begins with the bytes of a byte-order mark (UTF-8, UTF-16 in either
// byte order): at the start of a file they would be read as its mark.
bool startsLikeMark(const QByteArray &text, int at);

// Reads the whole file at path; false when it can't be read or doesn't decode.
bool readTextFile(const QString &path, TextFile &file);

// The mark of file followed by text (UTF-8 or bytes) in file's encoding.
QByteArray encodedLike(const TextFile &file, const QByteArray &text);

// text (UTF-8 or bytes) in file's encoding, without the mark; bytes are handed back as they are.
QByteArray encodedWithoutMark(const TextFile &file, const QByteArray &text);
