/*
 * Finds entries much wider than their column's average, builds the settings an emptied list keeps,
 * and previews how large names roll on the stage. FindOverlongEntries measures the column averages
 * once and tests each entry against them. PreviewNameSizes picks the award drawn fewest at a time
 * and runs the roll layout twice, once per sizing choice, on a copy of the list whenever that
 * choice differs from the current one. NameSizeText turns that preview into the dialog's text.
 */
#include "features/participants/participant_rules.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

#include "model/list_sizing.h"
#include "model/screen_settings.h"
#include "features/participants/list_realign.h"


// With lines null the function only answers whether any entry is overlong. The averages are
// computed once, before the loop, so every entry is judged against the same figures.
bool FindOverlongEntries(const ListSettings& settings, const EntryList& entries, QStringList* lines) {
    const ColumnAverages averages = AverageColumnWidths(settings, entries);
    bool found = false;
    for (const ParticipantEntry& e : entries) {
        if (!IsLongEntry(e, averages)) continue;
        if (lines) lines->append(EntryRowText(settings, e));
        found = true;
    }
    return found;
}

// Starts from a default ListSettings and copies in only what survives: mode, alignment, tab
// replacement and photo size. The zeroing below also empties the stored longest line by ending its
// text at the first character.
ListSettings ClearedListSettings(const ListSettings& settings) {
    ListSettings cleared;
    cleared.photoMode = settings.photoMode;
    cleared.alignColumns = settings.alignColumns;
    std::copy(std::begin(settings.columnAlign), std::end(settings.columnAlign), cleared.columnAlign);
    std::copy(std::begin(settings.tabReplacement), std::end(settings.tabReplacement), cleared.tabReplacement);
    cleared.photoSize = settings.photoSize;
    cleared.numberList = 0;
    cleared.longestLine[0] = 0;
    cleared.columnCount = 0;
    std::fill(std::begin(cleared.columnMaxWidths), std::end(cleared.columnMaxWidths), uint16_t{0});
    cleared.lineWidthRatio = 0;
    return cleared;
}

NameSizePreview PreviewNameSizes(const MainScreenSettings& screen, const std::vector<Award>& awards,
                                 const ListSettings& settings, const EntryList& entries) {
    NameSizePreview preview;
    const Award* award = nullptr;
    // Keeps the award with the smallest perDraw, and the first one on ties. A perDraw below 1
    // still gives a batch of 1.
    for (const Award& a : awards)
        if (!award || a.perDraw < award->perDraw) award = &a;
    preview.batch = award ? std::max(1, award->perDraw) : 1;
    const QRect area = screen.areas[kAreaRolling].rect();
    // When the requested choice differs from the list's current one, the work is done on copies,
    // because ChooseNameSizing may pad the entries. If that fails, only the flag is switched, so
    // the preview still shows that choice on the unpadded list.
    auto sizesFor = [&](bool byOthers) {
        ListSettings s = settings;
        EntryList e;
        const EntryList* list = &entries;
        if (SizesNamesByOthers(settings) != byOthers) {
            e = entries;
            if (!ChooseNameSizing(s, e, byOthers).ok) SetSizesNamesByOthers(s, byOthers);
            list = &e;
        }
        return PreviewRollNames(RollLayoutSource{screen, s, *list, award, preview.batch}, area,
                                award ? award->columns : 0);
    };
    preview.widest = sizesFor(false);
    preview.byOthers = sizesFor(true);
    return preview;
}

QString NameSizeText(const NameSizePreview& p) {
    QString text = QStringLiteral("舞台上的名单 (每次抽取 %1 个时)：\n").arg(p.batch);
    text += QStringLiteral("  按最长的计算字号：每条名单约 %1 像素高\n").arg(p.widest.namePixels);
    text += QStringLiteral("  按其余的计算字号：名单约 %1 像素高").arg(p.byOthers.namePixels);
    // A longPixels of 0 means no entry is shrunk separately, so the clause about long entries is
    // left out.
    if (p.byOthers.longPixels > 0) {
        text += QStringLiteral("，较长的单独缩小到约 %1 像素").arg(p.byOthers.longPixels);
        if (p.byOthers.longCut) text += QStringLiteral("，仍放不下的从中间省略 (…)");
    }
    return text;
}
