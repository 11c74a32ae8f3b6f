#pragma once
// Linear interpolation from a source's sample rate to the mixer's, one output frame at a time. Sound
// buffers and decoded music both go through it, so every source can have any rate.
#include <cstddef>

namespace platform {

class Resampler {
public:
    // The next output starts at the source's next frame.
    void Reset() {
        primed_ = false;
        frac_ = 0.0;
    }

    // Adds up to `frames` stereo frames, times the gains, to `out`. `step` is source frames per output
    // frame; pull(float frame[2]) gives the next source frame and false once the source has ended.
    // Returns the frames written: fewer than asked means the source ended.
    template <typename Pull>
    size_t Mix(float* out, size_t frames, double step, float gainLeft, float gainRight, Pull&& pull) {
        if (!primed_) {
            if (!pull(a_)) return 0;
            hasNext_ = pull(b_);
            primed_ = true;
        }
        size_t n = 0;
        while (n < frames) {
            const float* b = hasNext_ ? b_ : a_;
            out[2 * n] += gainLeft * (a_[0] + (b[0] - a_[0]) * static_cast<float>(frac_));
            out[2 * n + 1] += gainRight * (a_[1] + (b[1] - a_[1]) * static_cast<float>(frac_));
            ++n;
            frac_ += step;
            while (frac_ >= 1.0) {
                frac_ -= 1.0;
                if (!hasNext_) {
                    primed_ = false;
                    frac_ = 0.0;
                    return n;
                }
                a_[0] = b_[0];
                a_[1] = b_[1];
                hasNext_ = pull(b_);
            }
        }
        return n;
    }

private:
    float a_[2] = {0, 0};
    float b_[2] = {0, 0};
    double frac_ = 0.0;
    bool primed_ = false;
    bool hasNext_ = false;
};

}  // namespace platform
