#pragma once
// The list of the objects of play that others point at (the characters, the shots): a list, ordered
// as a list is, whose elements never move, kept in slots of large chunks instead of one allocation
// each. Play walks these lists many times a sub-step, and a walk is only as fast as memory delivers
// the next element: the slots are handed out in the order the elements join (the next free slot after
// the last one taken), so that a walk in list order reads the chunks forwards, as the processor
// expects, and a crowd costs in proportion to its size.
//
// Elements join at the end and may leave from anywhere; erasing one leaves every other element, and
// every iterator to one, as it was. The slot taken next is the first free one after the last taken.
// Past the last slot the search starts again from the first only while at most half the slots are
// taken; otherwise a new chunk is added. So free slots are reached again only after a whole round, by
// which time most of the elements of that round have left, and the list stays in a few rising runs
// of memory rather than in pieces.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOLLIST_POISON(addr, size) ASAN_POISON_MEMORY_REGION((addr), (size))
#define POOLLIST_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION((addr), (size))
#else
#define POOLLIST_POISON(addr, size) ((void)(addr), (void)(size))
#define POOLLIST_UNPOISON(addr, size) ((void)(addr), (void)(size))
#endif

template <typename T>
class cPoolList {
    struct Links {
        Links* prev;
        Links* next;
    };
    // The links come first, so that a slot and its links share their address.
    struct Slot {
        Links links;
        uint32_t chunk;
        uint32_t index;
        alignas(T) std::byte storage[sizeof(T)];

        T* Object() { return std::launder(reinterpret_cast<T*>(storage)); }
    };
    static constexpr uint32_t kSlots = 64;
    struct Chunk {
        Slot slots[kSlots];
        // Bit i: slot i holds an element.
        uint64_t used = 0;
    };

    static Slot* SlotOf(Links* links) { return reinterpret_cast<Slot*>(links); }

public:
    template <bool Const>
    class Iter {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iter() = default;
        explicit Iter(Links* links) : links_(links) {}
        // A plain iterator serves where a const one is asked for.
        operator Iter<true>() const
            requires(!Const)
        {
            return Iter<true>(links_);
        }

        reference operator*() const { return *SlotOf(links_)->Object(); }
        pointer operator->() const { return SlotOf(links_)->Object(); }
        Iter& operator++() {
            links_ = links_->next;
            return *this;
        }
        Iter operator++(int) {
            Iter before = *this;
            links_ = links_->next;
            return before;
        }
        Iter& operator--() {
            links_ = links_->prev;
            return *this;
        }
        Iter operator--(int) {
            Iter before = *this;
            links_ = links_->prev;
            return before;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.links_ == b.links_; }

        // The element's place in memory, for loading ahead of a walk.
        const void* Address() const { return links_; }

    private:
        friend class cPoolList;
        Links* links_ = nullptr;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;

    cPoolList() { head_.prev = head_.next = &head_; }
    ~cPoolList() { clear(); }
    cPoolList(const cPoolList&) = delete;
    cPoolList& operator=(const cPoolList&) = delete;

    iterator begin() { return iterator(head_.next); }
    iterator end() { return iterator(&head_); }
    const_iterator begin() const { return const_iterator(head_.next); }
    const_iterator end() const { return const_iterator(const_cast<Links*>(&head_)); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& front() { return *begin(); }
    const T& front() const { return *begin(); }
    T& back() { return *std::prev(end()); }
    const T& back() const { return *std::prev(end()); }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        Slot* slot = Take();
        T* obj;
        try {
            obj = ::new (static_cast<void*>(slot->storage)) T(std::forward<Args>(args)...);
        } catch (...) {
            Release(slot);
            throw;
        }
        Links* last = head_.prev;
        slot->links.prev = last;
        slot->links.next = &head_;
        last->next = &slot->links;
        head_.prev = &slot->links;
        ++size_;
        return *obj;
    }
    void push_back(const T& value) { emplace_back(value); }
    void pop_back() { erase(std::prev(end())); }

    // Takes the element out and destroys it; the element after it.
    iterator erase(const_iterator pos) {
        Links* links = pos.links_;
        Links* next = links->next;
        links->prev->next = next;
        next->prev = links->prev;
        --size_;
        Slot* slot = SlotOf(links);
        slot->Object()->~T();
        Release(slot);
        return iterator(next);
    }

    // Every element, from the front, as a standard list destroys them; the chunks go with them.
    void clear() {
        for (Links* links = head_.next; links != &head_;) {
            Slot* slot = SlotOf(links);
            links = links->next;
            slot->Object()->~T();
        }
        head_.prev = head_.next = &head_;
        size_ = 0;
        cursor_ = 0;
        for (std::unique_ptr<Chunk>& chunk : chunks_) POOLLIST_UNPOISON(chunk.get(), sizeof(Chunk));
        chunks_.clear();
    }

    // The element at `obj`, or end() when no element of this list lies there.
    iterator IteratorOf(const T* obj) {
        const std::byte* at = reinterpret_cast<const std::byte*>(obj);
        for (const std::unique_ptr<Chunk>& chunk : chunks_) {
            const std::byte* first = reinterpret_cast<const std::byte*>(chunk->slots);
            if (at < first || at >= first + sizeof(chunk->slots)) continue;
            const size_t offset = static_cast<size_t>(at - first);
            const size_t i = offset / sizeof(Slot);
            if (offset % sizeof(Slot) != offsetof(Slot, storage) || !(chunk->used >> i & 1)) return end();
            return iterator(&chunk->slots[i].links);
        }
        return end();
    }

private:
    // The next free slot (see the top of the file), marked taken.
    Slot* Take() {
        const size_t total = chunks_.size() * kSlots;
        size_t pos = total;
        if (size_ < total) {
            pos = FindFree(cursor_, total);
            if (pos == total && 2 * size_ < total) pos = FindFree(0, cursor_);
        }
        if (pos >= total) {
            chunks_.push_back(std::make_unique<Chunk>());
            POOLLIST_POISON(chunks_.back()->slots, sizeof(chunks_.back()->slots));
            pos = total;
        }
        const uint32_t c = static_cast<uint32_t>(pos / kSlots);
        const uint32_t i = static_cast<uint32_t>(pos % kSlots);
        Chunk& chunk = *chunks_[c];
        chunk.used |= uint64_t{1} << i;
        Slot* slot = &chunk.slots[i];
        POOLLIST_UNPOISON(slot, sizeof(Slot));
        slot->chunk = c;
        slot->index = i;
        cursor_ = pos + 1;
        return slot;
    }

    // The first free slot in [from, to), or `to`.
    size_t FindFree(size_t from, size_t to) const {
        while (from < to) {
            const size_t c = from / kSlots;
            const uint64_t free = ~chunks_[c]->used & (~uint64_t{0} << (from % kSlots));
            if (free) {
                const size_t pos = c * kSlots + static_cast<size_t>(std::countr_zero(free));
                return pos < to ? pos : to;
            }
            from = (c + 1) * kSlots;
        }
        return to;
    }

    void Release(Slot* slot) {
        Chunk& chunk = *chunks_[slot->chunk];
        chunk.used &= ~(uint64_t{1} << slot->index);
        const size_t pos = size_t{slot->chunk} * kSlots + slot->index;
        POOLLIST_POISON(slot, sizeof(Slot));
        // The element that joined last and left again (a spawn that found no room) gives its slot
        // back to the next one; an empty list starts again at the first slot. Under the address
        // sanitizer a slot waits for the next round instead, so that a pointer kept to an element that
        // has left still finds its slot poisoned, as a freed node would be.
#if !defined(__SANITIZE_ADDRESS__)
        if (pos + 1 == cursor_) cursor_ = pos;
        if (size_ == 0) cursor_ = 0;
#else
        (void)pos;
#endif
    }

    Links head_;
    size_t size_ = 0;
    // Where the search for the next free slot starts.
    size_t cursor_ = 0;
    std::vector<std::unique_ptr<Chunk>> chunks_;
};
