/*
 * Builds the JSON report by hand. jsonString escapes text as a JSON string literal. jsonReport
 * joins the fixed members with either the count's structure members or its failure line.
 */
#include "report/jsonreport.h"

QByteArray jsonString(const QString &text)
{
    QByteArray quoted = "\"";
    // Bytes of multi-byte UTF-8 sequences are all 0x80 and above: only ASCII needs escapes.
    for (const char byte : text.toUtf8()) {
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += byte;
        } else if (uchar(byte) < 0x20) {
            quoted += "\\u00" + QByteArray::number(int(byte), 16).rightJustified(2, '0');
        } else {
            quoted += byte;
        }
    }
    return quoted + '"';
}

QByteArray jsonReport(const QString &path, const FrameCount &count)
{
    QByteArray object = "{\"version\": 1, \"file\": " + jsonString(path);
    if (count.completed) {
        // The format name is inserted without escaping, unlike the path and the failure line.
        object += ", \"format\": \"" + QByteArray(count.format) + "\", \"frames\": "
                  + QByteArray::number(count.frames) + ", "
                  + structureJsonMembers(count.structure);
        if (!count.containerJson.isEmpty())
            object += ", " + count.containerJson;
        if (!count.keyFrameJson.isEmpty())
            object += ", \"key_frame_list\": " + count.keyFrameJson;
    } else {
        // The failure line is held as local 8-bit text, so it goes back through QString to be
        // escaped as UTF-8.
        object += ", \"error\": " + jsonString(QString::fromLocal8Bit(count.failure));
    }
    return object + "}\n";
}
