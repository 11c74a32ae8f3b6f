#pragma once
// The scans of the block map along an edge of a character: the most solid cell under a column or a
// row of points, with its hit kind for the character.
//
// Every collision test of every moving character comes here, several times a sub-step, and a moving
// character scans each of its four sides twice in its movement step: after its own moves, and again
// after the contacts with other characters, mostly at the same points. Between the two only
// positions change (no command runs, so neither the map nor how the character samples does), and a
// scan over plain cells is a function of its points: while a character is the mover of a
// cMoverScope, the answers of its side scans over plain cells are kept and given again for the same
// points.
#include <array>
#include <cstdint>

class cCharaBase;
class cScrollAxis;

class cBlockScan {
public:
    // A cell index of the block map (0 when no point qualifies) and its hit kind for the object.
    struct cHitCell {
        int cell;
        int kind;
    };
    // The sides a character scans in its movement step.
    enum { SCAN_LEFT, SCAN_RIGHT, SCAN_TOP, SCAN_BOTTOM, SCAN_SIDES };

    // The best cell of a scan: the most solid, and of equals, when the nearer one wins, the one
    // nearest the middle (otherwise the first).
    struct cBest {
        int cell = 0;
        int kind = -1;
        int distance = 0;
        void Offer(int c, int k, int d, bool nearerWins) {
            if (k > kind || (nearerWins && k == kind && d < distance)) {
                cell = c;
                kind = k;
                distance = d;
            }
        }
    };

    // The map's bounds and row shift are read from the scroll axes at every scan.
    cBlockScan(const cScrollAxis& x, const cScrollAxis& y) : m_axisX(x), m_axisY(y) {}
    cBlockScan(const cBlockScan&) = delete;
    cBlockScan& operator=(const cBlockScan&) = delete;

    // The points of a column (x1 = x2) every unit height from y1, or of a row (y1 = y2) every unit
    // width from x1, giant factor + 1 of them, clamped to the map: the most solid cell (the topmost
    // of equals in a column, the one nearest the row's middle of equals in a row), cell 0 when there
    // are no points or the points are neither a column nor a row.
    cHitCell FindHitCell(const cCharaBase& obj, int x1, int y1, int x2, int y2) const;

    // The same scan of side `which` of a character; the mover's answers are kept within its scope.
    cHitCell ScanSide(int which, const cCharaBase& obj, int x1, int y1, int x2, int y2) {
        const cMemo& memo = m_aMemo[which];
        if (m_pMover == &obj && memo.gen == m_nGen && memo.x1 == x1 && memo.y1 == y1 && memo.x2 == x2 &&
            memo.y2 == y2) {
            return memo.hit;
        }
        return ScanSideAfresh(which, obj, x1, y1, x2, y2);
    }

    // The side scans of `mover` (null: of nobody) are kept while the scope lives, from its start:
    // answers kept before it are not given again. It is opened where a character's movement step
    // starts and closed where nothing more of that step scans; the step must change neither the map
    // nor how the mover samples while it is open. One character moves at a time: scopes do not nest.
    class cMoverScope {
    public:
        cMoverScope(cBlockScan& scan, const cCharaBase* mover) : m_scan(scan) {
            scan.m_pMover = mover;
            ++scan.m_nGen;
        }
        ~cMoverScope() { m_scan.m_pMover = nullptr; }
        cMoverScope(const cMoverScope&) = delete;
        cMoverScope& operator=(const cMoverScope&) = delete;

    private:
        cBlockScan& m_scan;
    };

private:
    // The scan over plain cells only (no conditions, all on the map), whose answer depends on nothing
    // but the points, the map and how the object samples; false, and out untouched, otherwise.
    bool FindPlainHit(const cCharaBase& obj, int x1, int y1, int x2, int y2, cHitCell& out) const;
    [[gnu::noinline, gnu::cold]] cHitCell FindHitSlowly(const cCharaBase& obj, int x1, int y1, int x2, int y2) const;
    cHitCell ScanSideAfresh(int which, const cCharaBase& obj, int x1, int y1, int x2, int y2);

    struct cMemo {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        uint32_t gen = 0;
        cHitCell hit{};
    };
    const cScrollAxis& m_axisX;
    const cScrollAxis& m_axisY;
    const cCharaBase* m_pMover = nullptr;
    // Moves on with every scope, so that a memo of an earlier scope never answers.
    uint32_t m_nGen = 0;
    std::array<cMemo, SCAN_SIDES> m_aMemo{};
};
