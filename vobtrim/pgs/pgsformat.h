// The PGS row of the format table: a .sup stream read into display sets, cut, and written.
#pragma once

#include "subtitleformat.h"

// Largest .sup read: a film's stream is tens of MB, and offsets stay well inside 64 bits.
constexpr qint64 maxPgsFileSize = qint64(4) << 30;

PreparedCut preparePgsCut(const QString &inputPath, const QStringList &cutList);
