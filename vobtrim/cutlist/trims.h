// A frame server's trims given as the cut list itself: "Trim(A,B)++Trim(C,D)...".
#pragma once

#include "cutlist/formreading.h"

// True when the argument begins with "Trim(" (any letter case, blanks allowed around "Trim").
bool isTrims(const QString &argument);

// The kept ranges in list order: frames A to B, B included; B = 0 keeps to the end of the
// input (only in the last trim), a negative B keeps -B frames. Blanks are allowed anywhere
// between the tokens. Needs the rate.
FormReading readTrims(const QString &argument, const FrameRate &rate);
