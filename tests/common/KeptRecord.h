#pragma once
// A program-wide record copied whole while the object lives and assigned back whole when it goes: no
// field a test changes, nor one the record gains later, leaks into the next test.
namespace testing_support {

template <typename T>
class KeptRecord {
public:
    explicit KeptRecord(T& live) : live_(live), saved_(live) {}
    ~KeptRecord() { live_ = saved_; }
    KeptRecord(const KeptRecord&) = delete;
    KeptRecord& operator=(const KeptRecord&) = delete;

private:
    T& live_;
    T saved_;
};

}  // namespace testing_support
