/*
 * Converts colours between RGB channels of 0..255 and hue, luminance and saturation on a 0..240
 * scale, using rounded integer arithmetic. ButtonShades and Saturate both split a colour with
 * RgbToHls, change the luminance or saturation, and rebuild it with HlsToRgb.
 */
#include "features/rendering/colour.h"

#include <algorithm>

#include "model/paint_types.h"

namespace {

// Gives one channel from the two intermediates. The hue is wrapped once into 0..240. The value
// rises linearly from n1 to n2 over the first sixth, holds at n2 up to half, falls back by two
// thirds, then stays at n1. Adding kMax/12 rounds the division by 40 to the nearest integer.
int HueToRgb(int n1, int n2, int hue) {
    constexpr int kMax = 240;
    if (hue < 0) hue += kMax;
    if (hue > kMax) hue -= kMax;
    if (hue < kMax / 6) return n1 + (((n2 - n1) * hue + kMax / 12) / (kMax / 6));
    if (hue < kMax / 2) return n2;
    if (hue < kMax * 2 / 3)
        return n1 + (((n2 - n1) * (kMax * 2 / 3 - hue) + kMax / 12) / (kMax / 6));
    return n1;
}

}  // namespace

void RgbToHls(uint32_t color, int& hue, int& lum, int& sat) {
    constexpr int kHls = 240, kRgb = 255;
    const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
    const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    // Luminance is the rounded mean of the largest and smallest channel, rescaled to 0..240. White
    // gives (510*240+255)/510 = 240.
    lum = ((cMax + cMin) * kHls + kRgb) / (2 * kRgb);
    if (cMax == cMin) {
        sat = 0;
        hue = kHls * 2 / 3;  // undefined; the system's convention
        return;
    }
    // At or below half luminance the divisor is max+min, above it 510-(max+min). Half the divisor
    // is added each time so the result rounds.
    if (lum <= kHls / 2)
        sat = ((cMax - cMin) * kHls + (cMax + cMin) / 2) / (cMax + cMin);
    else
        sat = ((cMax - cMin) * kHls + (2 * kRgb - cMax - cMin) / 2) / (2 * kRgb - cMax - cMin);
    const int span = cMax - cMin;
    // Each channel's distance from the largest is scaled to a sixth of the circle (40) and
    // rounded, and the largest channel picks the sextant. Pure red gives rd 0 and gd = bd = 40, so
    // hue 0.
    const int rd = ((cMax - r) * (kHls / 6) + span / 2) / span;
    const int gd = ((cMax - g) * (kHls / 6) + span / 2) / span;
    const int bd = ((cMax - b) * (kHls / 6) + span / 2) / span;
    if (r == cMax)
        hue = bd - gd;
    else if (g == cMax)
        hue = kHls / 3 + rd - bd;
    else
        hue = 2 * kHls / 3 + gd - rd;
    if (hue < 0) hue += kHls;
    if (hue > kHls) hue -= kHls;
}

uint32_t HlsToRgb(int hue, int lum, int sat) {
    constexpr int kHls = 240, kRgb = 255;
    // Luminance and saturation are clamped but the hue is not; HueToRgb wraps it by a single turn.
    lum = std::clamp(lum, 0, kHls);
    sat = std::clamp(sat, 0, kHls);
    int r, g, b;
    if (sat == 0) {
        r = g = b = lum * kRgb / kHls;
    } else {
        const int m2 = lum <= kHls / 2 ? (lum * (kHls + sat) + kHls / 2) / kHls
                                       : lum + sat - (lum * sat + kHls / 2) / kHls;
        const int m1 = 2 * lum - m2;
        // Red and blue sit a third of the circle (80) either side of green's hue.
        r = (HueToRgb(m1, m2, hue + kHls / 3) * kRgb + kHls / 2) / kHls;
        g = (HueToRgb(m1, m2, hue) * kRgb + kHls / 2) / kHls;
        b = (HueToRgb(m1, m2, hue - kHls / 3) * kRgb + kHls / 2) / kHls;
    }
    return ColorRef(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Luminance is capped at 210, and the gap d is luminance minus 5 (205 after the cap). Below a gap
// of 70 the face and light move up so the dark shade can stay at 70. So l=40 gives d=35 with face
// 75, light 90 and dark 70, while l=100 gives face 100, light 115 and dark 95.
ButtonShadeSet ButtonShades(uint32_t base) {
    int h, l, s;
    RgbToHls(base, h, l, s);
    int d;
    if (l > 210) {
        l = 210;
        d = 205;
    } else {
        d = l - 5;
    }
    ButtonShadeSet set;
    set.face = HlsToRgb(h, d >= 70 ? l : l - d + 70, s);
    set.light = HlsToRgb(h, d >= 70 ? l + 15 : l - d + 85, s);
    set.dark = HlsToRgb(h, std::max(d, 70), s);
    return set;
}

// A grey comes back with hue 160 from RgbToHls, so raising its saturation makes it bluish.
uint32_t Saturate(uint32_t color) {
    int h, l, s;
    RgbToHls(color, h, l, s);
    return HlsToRgb(h, l, std::min(s + 80, 239));
}
