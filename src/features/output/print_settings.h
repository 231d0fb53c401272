// The print choices kept in "打印.lx8" (payload and MD5, no tag): loaded on
// the first opening of the print dialog, saved on every print and after the
// page setup. A missing or damaged file gives the defaults without a word.
#pragma once

#include <QString>

#include <cstdint>

struct PrintSettings {
    int32_t printAbandoned = 0;  // 0 winners, 1 abandoned
    char16_t winnersAward[48] = {};    // empty = all awards
    char16_t abandonedAward[48] = {};  // empty = all awards
    char16_t title[64] = {u'打', u'印', u'标', u'题'};
    int32_t withPrize = 1;
    int32_t remarkWidth = 16;  // full-width characters, 0..25; 0 = no column
    int32_t textSize = 10;     // points, 6..12
    int32_t photoStyle = 0;    // 0 photo + name, 1 name only, 2 photo only
    int32_t photoSize = 0;     // 0 "1.0 英寸", 1 "1.5 英寸", 2 "2.0 英寸"
    int32_t margins[4] = {1000, 1000, 1000, 1000};  // left, top, right, bottom; 1/100 mm
};

constexpr int kPrintSettingsPayload = 360;

// Reads path; false (and *settings untouched) when it is missing, short,
// too long or its digest does not match.
bool LoadPrintSettings(const QString& path, PrintSettings* settings);
// Writes path through its temporary twin, creating the data folder first.
// Returns a Windows-style code (0 = saved); callers stay silent.
int SavePrintSettings(const QString& path, const PrintSettings& settings);
