#pragma once
// The characters an attack has hit, in the order hit. Every touch of a character asks whether the
// attack has hit it already, and a piercing attack in a crowd may have hit hundreds: the same
// characters are kept in address order as well, where the question is a binary search.
#include <algorithm>
#include <functional>
#include <vector>

#include "support/cVector.h"

class cCharaBase;

class cHitList {
public:
    void push_back(cCharaBase* chara) {
        m_vOrder.push_back(chara);
        m_vByAddress.insert(std::upper_bound(m_vByAddress.begin(), m_vByAddress.end(), chara, std::less<>()), chara);
    }
    bool Contains(const cCharaBase* chara) const {
        return std::binary_search(m_vByAddress.begin(), m_vByAddress.end(), chara, std::less<>());
    }
    auto begin() const { return m_vOrder.begin(); }
    auto end() const { return m_vOrder.end(); }
    size_t size() const { return m_vOrder.size(); }
    bool empty() const { return m_vOrder.empty(); }

private:
    cVector<cCharaBase*> m_vOrder;
    std::vector<const cCharaBase*> m_vByAddress;
};
