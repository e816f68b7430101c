// What the H.264 counter makes of a NAL header byte: its class and its texts.
#pragma once

#include <QByteArray>
#include <QtGlobal>

enum class NalClass { Picture, ParameterSet, Other };

// Slices (IDR and non-IDR) are pictures; access unit delimiters, SPS and PPS with the usual
// nal_ref_idc are parameter sets; every other byte is other.
NalClass nalClass(uchar header);
bool isIdrPicture(uchar header);
// "IDR (0x65)", a picture's label in a listing line.
QByteArray listingLabel(uchar header);
// "IDR (0x65)", a picture's label in the summary's counted block.
QByteArray summaryLabel(uchar header);
