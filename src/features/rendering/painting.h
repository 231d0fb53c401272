// The handful of routines that draw everything on the stage: styled text
// (shadow, outline, gradient), fonts fitted to a box, pictures fitted into a
// box with rounded borders, the semi-transparent frame, button colours.
// All of them paint with a QPainter on a QImage; no widgets needed.
#pragma once

#include "features/rendering/colour.h"
#include "features/rendering/shapes.h"
#include "features/rendering/styled_text.h"
