/*
 * Holds the draw's pool algorithms and the stage commands. The commands are thin forwarders to
 * Session(), so their state changes happen in the event session. The pool helpers work in place on
 * an EntryList in single passes, and RemoveWinnersFromPool's record of removals is exactly what
 * RestoreToPool needs to undo them. LoadPrizePicture and RefreshStageAfterListChange update App()
 * directly.
 */
#include "engine/engine.h"

#include <QImageReader>

#include <unordered_map>

#include "engine/draw_texts.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "model/application.h"

using namespace draw_texts;

namespace {

constexpr int kPrizePictureMaxSide = 700;

bool ValidAward(int index) { return index >= 0 && index < static_cast<int>(App().awards.size()); }

}  // namespace


int ElapsedWholeSeconds(qint64 fromMs, qint64 toMs) {
    // Truncates: 2,999 ms gives 2, so a 3-second minimum roll is refused until 3,000 ms have
    // passed. A clock reading that is equal or earlier gives 0.
    if (toMs <= fromMs) return 0;
    return static_cast<int>(std::min<qint64>((toMs - fromMs) / 1000, INT32_MAX));
}

QString RepeatWinningHelpText(bool eventRunning) {
    return kRepeatWinBody + (eventRunning ? kRepeatWinEndRunning : kRepeatWinEndIdle);
}

QString QuotaAboveParticipantsText() {
    return kQuotaLine1 + u'\n' + kQuotaLine2 + u'\n' + kQuotaLine3;
}

void LoadPrizePicture(int awardIndex) {
    Application& app = App();
    // Cleared first, so an invalid award, an empty name or an unreadable file all leave no
    // picture.
    app.prizePicture = QImage();
    if (!ValidAward(awardIndex)) return;
    const QString name = FixedText(app.awards[std::size_t(awardIndex)].prizePicture);
    if (name.isEmpty()) return;
    QImageReader reader(app.paths.prizePictures + u'/' + name);
    // Applies the file's orientation metadata before the sizes are compared.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) return;
    // Only shrinks: 1400x700 becomes 700x350, while 500x300 is kept as it is.
    if (std::max(picture.width(), picture.height()) > kPrizePictureMaxSide)
        picture = picture.scaled(kPrizePictureMaxSide, kPrizePictureMaxSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    app.prizePicture = picture;
}

void RemoveWinnersFromPool(EntryList& pool, const ParticipantEntry* winners, int count,
                           std::vector<PoolRemoval>* removed) {
    std::unordered_multimap<uint32_t, int> pending;  // hash -> index of a winner still to remove
    pending.reserve(std::size_t(std::max(count, 0)));
    // Winners with equal hashes share a key, and each matched winner is erased. A winner listed
    // twice therefore removes two equal pool entries, never one entry twice.
    for (int i = 0; i < count; ++i) pending.emplace(winners[i].textHash, i);
    auto keep = pool.begin();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        bool drop = false;
        if (!pending.empty()) {
            auto [first, last] = pending.equal_range(it->textHash);
            for (auto p = first; p != last; ++p) {
                // The hash only narrows the search and SameEntry decides, so the first match in
                // pool order is removed. Pool a,b,a,c with winner a loses index 0 and records
                // {0,a}.
                if (SameEntry(*it, winners[p->second])) {
                    pending.erase(p);
                    drop = true;
                    break;
                }
            }
        }
        if (drop) {
            // Positions are indices in the pool before removal and rise in order, which
            // RestoreToPool relies on.
            if (removed) removed->push_back({std::size_t(it - pool.begin()), *it});
            continue;
        }
        // Kept entries slide down over the removed ones, and the stale tail is erased after the
        // loop.
        if (keep != it) *keep = *it;
        ++keep;
    }
    pool.erase(keep, pool.end());
}

void RestoreToPool(EntryList& pool, const std::vector<PoolRemoval>& removed) {
    // From the back: each run of kept entries moves up once, to make room for
    // the removed entries in front of it.
    std::size_t read = pool.size();
    std::size_t write = read + removed.size();
    pool.resize(write);
    for (auto r = removed.rbegin(); r != removed.rend(); ++r) {
        // Example: after b at 1 and d at 3 were removed, the pool is a,c. First d needs no move
        // and lands at 3. Then c shifts from 1 to 2 and b goes back to 1, giving a,b,c,d.
        const std::size_t behind = write - 1 - r->position;  // kept entries that followed it
        std::move_backward(pool.begin() + std::ptrdiff_t(read - behind), pool.begin() + std::ptrdiff_t(read),
                           pool.begin() + std::ptrdiff_t(write));
        read -= behind;
        write = r->position;
        pool[r->position] = r->entry;
    }
}

void RebuildCandidates() { Session().RebuildCandidates(); }
void StartEvent() { Session().Start(); }
void RollOrNext() { Session().RollOrNext(); }
void RollTick() { Session().Tick(); }
void StopAndDraw() { Session().Stop(); }
void CancelRoll() { Session().CancelRoll(); }
void EndEvent() { Session().End(); }
void ResumeEvent() { Session().Resume(); }
bool UnlockRoll() { return Session().Unlock(); }
void ClearAwardLists() { Session().ClearAwardLists(); }
void RestartRollTimer() { Session().RestartRollTimer(); }

void RefreshStageAfterListChange() {
    Application& app = App();
    // Outside an event there are no candidates to refresh, only the participants view, and only
    // when it is shown.
    if (!app.eventStarted) {
        if (app.playParticipantsShown) RepaintAll();
        return;
    }
    RebuildCandidates();
    DiscardRollLayout();
    if (app.rolling) RollTick();  // a fresh batch from the new pool
    else RepaintAll();
}
