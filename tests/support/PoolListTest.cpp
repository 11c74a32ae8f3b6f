// The pooled list must behave as the standard list it replaces for play's characters and shots: the
// same order after any mix of joins at the end and leaves from anywhere, every element staying at
// its address while it is in the list, each destroyed once, and a pointer turned back into its
// element only while that element is in the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "support/cPoolList.h"

namespace pool_list_test {

// An element that counts how many of its kind are alive.
struct Counted {
    explicit Counted(int id) : id(id) { ++alive; }
    ~Counted() { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int id;
    static inline int alive = 0;
};

std::vector<int> Ids(const cPoolList<Counted>& list) {
    std::vector<int> ids;
    for (const Counted& c : list) ids.push_back(c.id);
    return ids;
}

// A small fixed generator: the same mix of joins and leaves on every run.
struct PoolListLcg {
    uint32_t state = 12345;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

TEST(PoolListTest, JoinsAndLeavesKeepTheOrderAndTheAddressesOfAStandardList) {
    {
        cPoolList<Counted> list;
        std::list<int> expected;
        std::map<int, const Counted*> addresses;
        PoolListLcg random;
        int nextId = 0;
        // 5000 steps, joins twice as likely as leaves, so that the list grows over several chunks,
        // wraps round to slots freed earlier and shrinks again.
        for (int step = 0; step < 5000; ++step) {
            const uint32_t roll = random.Next() % 3;
            if (roll != 0 || expected.empty()) {
                const Counted& c = list.emplace_back(nextId);
                expected.push_back(nextId);
                addresses[nextId++] = &c;
            } else {
                // Leaves from anywhere: the element at a drawn place of the list.
                const int place = static_cast<int>(random.Next() % expected.size());
                auto it = std::next(list.begin(), place);
                const int id = it->id;
                const auto after = list.erase(it);
                ASSERT_EQ(after == list.end() ? -1 : after->id,
                          std::next(expected.begin(), place + 1) == expected.end()
                              ? -1
                              : *std::next(expected.begin(), place + 1));
                expected.erase(std::next(expected.begin(), place));
                addresses.erase(id);
            }
            ASSERT_EQ(list.size(), expected.size());
            ASSERT_EQ(Counted::alive, static_cast<int>(expected.size()));
        }
        EXPECT_EQ(Ids(list), std::vector<int>(expected.begin(), expected.end()));
        for (const Counted& c : list) EXPECT_EQ(&c, addresses.at(c.id)) << c.id;
        // Backwards as well as forwards.
        std::vector<int> backwards;
        for (auto it = list.end(); it != list.begin();) backwards.push_back((--it)->id);
        EXPECT_EQ(backwards, std::vector<int>(expected.rbegin(), expected.rend()));
    }
    EXPECT_EQ(Counted::alive, 0) << "the list destroys what it still holds";
}

// Where the chunks lie in memory is the allocator's choice: the test only compares addresses for
// being the same slot, never for lying before or after one another.
TEST(PoolListTest, ElementsThatJoinLaterLieFurtherOnUntilTheSlotsGoRound) {
    cPoolList<Counted> list;
    std::set<const Counted*> left;
    const Counted* firstSlot = &list.emplace_back(0);
    for (int i = 1; i < 200; ++i) list.emplace_back(i);
    // Every other one leaves; the newcomers do not fill the gaps but follow the last one, so a walk
    // in list order still reads memory forwards: 200 joined in four chunks of 64 (256 slots), and
    // the 100 newcomers take the 56 slots after the last one and 44 of a fifth chunk, since half of
    // the slots are still taken when the last slot is passed.
    for (auto it = list.begin(); it != list.end();) {
        if (it->id % 2) {
            ++it;
        } else {
            left.insert(&*it);
            it = list.erase(it);
        }
    }
    for (int i = 200; i < 300; ++i) EXPECT_EQ(left.count(&list.emplace_back(i)), 0u) << i << " took a gap";
    // Once most have left, the slots at the front are taken again when those after the last one
    // run out, rather than new ones added: of the fifth chunk's 64 slots 20 are left after the
    // last one (300 taken), so the 21st newcomer goes round to the first slot there ever was.
    while (list.size() > 1) list.erase(list.begin());
    int joined = 0;
    const Counted* taken = nullptr;
    while (taken != firstSlot && joined < 64) taken = &list.emplace_back(300 + joined++);
    EXPECT_EQ(joined, 21);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Counted::alive, 0);
}

TEST(PoolListTest, AnAddressNamesAnElementOnlyWhileItIsInTheList) {
    cPoolList<Counted> list;
    cPoolList<Counted> other;
    for (int i = 0; i < 3; ++i) list.emplace_back(i);
    const Counted& foreign = other.emplace_back(9);
    Counted& middle = *std::next(list.begin());
    auto it = list.IteratorOf(&middle);
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->id, 1);
    list.erase(it);
    // Its slot is free now (and, in a sanitized build, poisoned): only the address is compared.
    EXPECT_EQ(list.IteratorOf(&middle), list.end());
    EXPECT_EQ(list.IteratorOf(&foreign), list.end());
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2}));
}

}  // namespace pool_list_test
