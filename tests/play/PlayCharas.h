#pragma once
// Computer characters for the stages of the play tests, and the characters of a play as the tests
// read them back.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "PlayHarness.h"
#include "data/event/FlowData.h"
#include "game/objects/cChara.h"
#include "game/world/PlayObjects.h"

namespace play_test {

// A computer character of `side` standing on the floor at the stage's cell (column, 13), `hp` strong,
// with `flows`; it touches nobody with any power and carries nothing.
inline cCharaPalette Standing(int side, int column, int hp, std::initializer_list<cFlowData> flows = {}) {
    cCharaPalette c = ComputerChara(side, column, 13);
    c.m_nPower = 0;
    c.m_nMaxHp = hp;
    for (const cFlowData& flow : flows) c.m_vFlow.push_back(flow);
    return c;
}

// A character of the play as the tests look at it: its side, its HP and one of its flags.
struct Seen {
    int side;
    int hp;
    int flag;
    bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{side " << s.side << ", hp " << s.hp << ", flag " << s.flag << "}";
}

// The characters of the play in the order of their list, each with its flag `flag`.
inline std::vector<Seen> CharasWith(int32_t cCharaBase::*flag) {
    std::vector<Seen> seen;
    for (const cChara& c : listChara) seen.push_back({c.m_nSide, c.m_nHP, c.*flag});
    return seen;
}

}  // namespace play_test
