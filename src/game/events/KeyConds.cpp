#include "game/events/KeyConds.h"

#include <algorithm>
#include <climits>

#include "data/event/FlowData.h"
#include "data/event/KeyCondData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"
#include "media/input/InputDevice.h"

namespace {

constexpr int DIR_NUM = cInputDevice::kDirConditions;
constexpr int OLDEST_RUN = cInputDevice::kRunCount - 1;

enum { LOGIC_ALL = 0, LOGIC_ANY = 1, LOGIC_ONE = 2 };

// A facing-relative step is written for a character facing right: facing left, left and right trade
// places, and so do the diagonals.
constexpr int kMirroredDir[DIR_NUM] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9};

// A step holds when every tested key matches (logic 0), when one or more do (1), or exactly one (2).
bool Combine(int logic, int matched, bool failed) {
    switch (logic) {
    case LOGIC_ALL:
        return !failed;
    case LOGIC_ANY:
        return matched > 0;
    case LOGIC_ONE:
        return matched == 1;
    default:
        return false;
    }
}

const cVector<INPUTRUN>& RunsOf(const cInputDevice& device, int key) {
    return key < DIR_NUM ? device.m_vDirRuns.At(key) : device.m_vButtonRuns.At(key - DIR_NUM);
}

// Where in a key's history a test looks: a run (0 the newest) and the frames of it left up to that
// point.
struct KEYCURSOR {
    int pos = 0;
    int left = 0;
};

class KeyCursors {
public:
    explicit KeyCursors(const cInputDevice& device) : device_(device) {
        for (int key = 0; key < cKeyCondData::KEY_NUM; ++key) cursor_[key] = {0, Runs(key).At(0).frames};
    }

    void Back(int frames) {
        for (int key = 0; key < cKeyCondData::KEY_NUM; ++key) Back(key, frames);
    }
    void Forward(int frames) {
        for (int key = 0; key < cKeyCondData::KEY_NUM; ++key) Forward(key, frames);
    }

    // One step: how many keys match, and the frames consumed by the step per its logic.
    bool Test(const cKeyCondData& cond, bool mirror, int& consumed) const {
        int matched = 0;
        bool failed = false;
        int least = INT_MAX, most = INT_MIN, last = 0;
        for (int key = 0; key < cKeyCondData::KEY_NUM; ++key) {
            const int want = cond.m_vKey.At(key);
            if (want == KEYCOND_NOT_TESTED) continue;
            const int tested = mirror && key < DIR_NUM ? kMirroredDir[key] : key;
            const KEYCURSOR& c = cursor_[tested];
            const INPUTRUN& run = Runs(tested).At(c.pos);
            const int d = c.left;
            bool ok = false;
            if (want == KEYCOND_PRESSED) {
                ok = run.state == 1 && (cond.m_bAnyTime ? d > 0 : cond.m_nTimeMin <= d && d <= cond.m_nTimeMax);
            } else if (want == KEYCOND_RELEASED) {
                ok = run.state == 0 && d > 0;
            }
            if (!ok) {
                failed = true;
                continue;
            }
            ++matched;
            least = std::min(least, d);
            most = std::max(most, d);
            last = d;
        }
        if (matched > 0) {
            consumed = cond.m_nLogic == LOGIC_ALL ? least : cond.m_nLogic == LOGIC_ANY ? most : last;
        }
        return Combine(cond.m_nLogic, matched, failed);
    }

private:
    const cVector<INPUTRUN>& Runs(int key) const { return RunsOf(device_, key); }

    // Back in time, towards the oldest kept run. A cursor that lands on the very start of a run is on
    // the newest frame of the run before it.
    void Back(int key, int frames) {
        KEYCURSOR& c = cursor_[key];
        c.left -= frames;
        while (c.left < 0 && c.pos < OLDEST_RUN) c.left += Runs(key).At(++c.pos).frames;
        if (c.left == 0 && c.pos < OLDEST_RUN) c.left = Runs(key).At(++c.pos).frames;
    }
    // Towards now.
    void Forward(int key, int frames) {
        KEYCURSOR& c = cursor_[key];
        c.left += frames;
        while (c.pos > 0 && c.left > Runs(key).At(c.pos).frames) c.left -= Runs(key).At(c.pos--).frames;
    }

    const cInputDevice& device_;
    KEYCURSOR cursor_[cKeyCondData::KEY_NUM];
};

}  // namespace

bool TestKeyConds(cFlowRun& run, const cVector<const cKeyCondData*>& conds, int tolerance) {
    const int n = static_cast<int>(conds.size());
    const cHero* hero = vecHero.empty() ? nullptr : &vecHero[0];
    if (n == 0 || !hero || !hero->m_pInput) return false;
    const cCharaBase* chara = lpPlayWorld ? lpPlayWorld->m_pCurChara : nullptr;
    const bool facingLeft = chara && chara->m_nFacing == 0;
    const bool whileHeld = run.m_pFlow && run.m_pFlow->m_bKeyRepeat;
    KeyCursors cursors(*hero->m_pInput);
    int consumed = 0;
    for (int i = n - 1;; --i) {
        const cKeyCondData& cond = *conds.At(i);
        const bool mirror = facingLeft && cond.m_bFacing;
        if (i == n - 1) {
            if (!cursors.Test(cond, mirror, consumed)) return false;
            if (whileHeld && run.m_bKeyHeld) return true;
        } else if (!cursors.Test(cond, mirror, consumed)) {
            // Up to `tolerance` frames may lie between this step and the newer one.
            int tried = 0;
            bool found = false;
            while (tried < tolerance && !found) {
                cursors.Back(1);
                ++tried;
                found = cursors.Test(cond, mirror, consumed);
            }
            if (!found) {
                // One frame into the newer step still counts, unless that step holds there as well.
                cursors.Forward(tried + 1);
                if (!cursors.Test(cond, mirror, consumed)) return false;
                const cKeyCondData& newer = *conds.At(i + 1);
                int scratch = consumed;
                if (!LooseKeyOverlap() && cursors.Test(newer, facingLeft && newer.m_bFacing, scratch)) return false;
            }
        }
        if (i == 0) return true;
        cursors.Back(consumed);
    }
}

bool TestKeyNow(const cInputDevice& device, const cKeyCondData& cond) {
    int matched = 0;
    bool failed = false;
    for (int key = 0; key < cKeyCondData::KEY_NUM; ++key) {
        const int want = cond.m_vKey.At(key);
        if (want == KEYCOND_NOT_TESTED) continue;
        const bool pressed = RunsOf(device, key).At(0).state == 1;
        if ((want == KEYCOND_PRESSED && pressed) || (want == KEYCOND_RELEASED && !pressed)) {
            ++matched;
        } else {
            failed = true;
        }
    }
    return Combine(cond.m_nLogic, matched, failed);
}

int FirstActiveDirection(const cInputDevice& device) {
    for (int dir = 0; dir < DIR_NUM; ++dir) {
        if (device.m_vDirRuns.At(dir).At(0).state == 1) return dir;
    }
    return 0;
}
