#pragma once
// Memory for pictures, samples and files: fresh memory from the system reads as zeros already and is
// never cleared again, and memory that is about to be written whole is mapped in one call rather than
// by a fault on every page (under a virtual machine the faults cost more than the writing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// Maps the pages of [data, data + bytes) for writing now; their contents stay as they are. Nothing
// happens where the system cannot do it or for a few pages, which faults map as cheaply.
void PrepareToWrite(void* data, size_t bytes);

// A vector resized to n elements that are written next.
template <typename T>
void ResizeToWrite(std::vector<T>& v, size_t n) {
    if (n > v.capacity()) {
        v.reserve(n);
        PrepareToWrite(v.data(), n * sizeof(T));
    }
    v.resize(n);
}

// Bytes that start as zeros. They come from calloc, which takes fresh memory from the system (where
// a new mapping reads as zeros already) without clearing it again; only memory used before is cleared.
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(size_t size) : size_(size) {
        if (size == 0) return;
        data_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
        if (!data_) throw std::bad_alloc();
    }
    ZeroedBytes(const ZeroedBytes& other) : ZeroedBytes(other.size_) {
        if (size_) std::memcpy(data_.get(), other.data_.get(), size_);
    }
    ZeroedBytes& operator=(const ZeroedBytes& other) {
        if (this != &other) *this = ZeroedBytes(other);
        return *this;
    }
    ZeroedBytes(ZeroedBytes&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
    ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }
    void swap(ZeroedBytes& other) noexcept {
        data_.swap(other.data_);
        std::swap(size_, other.size_);
    }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> data_;
    size_t size_ = 0;
};

}  // namespace platform
