#include "game/objects/cAnimSeq.h"

namespace {

// The codes the sequencer acts on when it reaches them; every other value, the end code of a list that
// plays once among them, is handed out as the frame.
bool IsActedCode(int32_t value) { return value == ANIM_HOLD || value == ANIM_LOOP || value == ANIM_JUMP; }

}  // namespace

void cAnimSeq::Build(const ANIMSRC* const* table) {
    if (!table) return;
    m_vList.clear();
    for (; *table; ++table) {
        cVector<ANIMFRAME> list;
        for (const ANIMSRC* f = *table;; ++f) {
            list.push_back({f->nValue, f->nTime, f->bLock});
            if (f->nValue < 0) break;
        }
        m_vList.push_back(std::move(list));
    }
    m_nList = m_nFrame = m_nTick = 0;
}

bool cAnimSeq::HasFrames() const {
    if (m_vList.empty()) return false;
    const cVector<ANIMFRAME>& list = m_vList.At(m_nList);
    return !list.empty() && !IsActedCode(list.front().nValue);
}

const ANIMFRAME& cAnimSeq::Current() const { return m_vList.At(m_nList).At(m_nFrame); }

int cAnimSeq::Play(int list, int force) {
    if (!force && HasFrames() && Current().nLock) return 0;
    m_nList = list;
    m_nFrame = 0;
    m_nTick = 0;
    return 1;
}

int cAnimSeq::Switch(int list, int force) {
    if (list == m_nList) return 1;
    return Play(list, force);
}

int cAnimSeq::Step() {
    if (!HasFrames()) return 0;
    if (++m_nTick >= Current().nTime) {
        m_nTick = 0;
        // The end code of a list that plays once may close the list: the sequencer stays on it.
        if (m_nFrame + 1 < static_cast<int>(m_vList.At(m_nList).size())) ++m_nFrame;
        const ANIMFRAME& code = Current();
        if (code.nValue == ANIM_JUMP) {
            Play(code.nTime, 1);
        } else if (code.nValue == ANIM_LOOP) {
            m_nFrame = 0;
        } else if (code.nValue == ANIM_HOLD) {
            --m_nFrame;
        }
    }
    return GetFrame();
}

int cAnimSeq::GetFrame() const { return HasFrames() ? Current().nValue : 0; }
