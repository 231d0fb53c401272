// The face list of the font dialogs.
#pragma once

class QComboBox;

// Fills combo with the accepted faces (fixed-pitch ones only when asked),
// each item's data being its character set.
void FillFaceList(QComboBox& combo, bool fixedPitch);
