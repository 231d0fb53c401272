// Colours on the 0..240 hue, luminance, saturation scale, and the button
// shades made from one base colour.
#pragma once

#include <cstdint>

// Button colours from a base colour (hue, luminance, saturation 0..240).
struct ButtonShadeSet {
    uint32_t face = 0, light = 0, dark = 0;
};
ButtonShadeSet ButtonShades(uint32_t base);
// The colour with its saturation raised by 80 (at most 239).
uint32_t Saturate(uint32_t color);
// Hue, luminance, saturation on the 0..240 scale and back.
void RgbToHls(uint32_t color, int& hue, int& lum, int& sat);
uint32_t HlsToRgb(int hue, int lum, int sat);
