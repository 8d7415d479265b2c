#pragma once

// One second-order section shared by both channels of the equalizer's wet
// path. The main thread sets target coefficients; the rendering thread moves
// the coefficients in use toward them by 0.4 % of the distance per sample, so
// a change never lands in one step and needs no lock.

#include <atomic>
#include <cstddef>

namespace tamro {

class BiquadFilter final
{
public:
    static constexpr double smoothingAlpha = 0.004;

    struct Coefficients
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        bool isFinite() const;
        friend bool operator==(const Coefficients &, const Coefficients &) = default;
    };

    // Main thread: the set the filter glides toward (normalised, a0 = 1).
    void setTargets(const Coefficients &targets);
    Coefficients targets() const;

    // Rendering thread: both buffers in place, frame by frame.
    void processNonInterleavedStereo(float *left, float *right, std::size_t frameCount);
    // Rendering thread: one buffer in place with the left state.
    void processMono(float *samples, std::size_t frameCount);

    // Rendering thread (or while nothing renders).
    const Coefficients &coefficients() const { return m_current; }
    bool isStateFinite() const;
    void resetState();
    // Non-finite coefficients never glide back: take the targets, or pass
    // everything when those are not finite either.
    void resetCoefficientsIfNonFinite();

private:
    Coefficients m_current;
    std::atomic<double> m_targetB0{1}, m_targetB1{0}, m_targetB2{0}, m_targetA1{0}, m_targetA2{0};
    double m_leftZ1 = 0, m_leftZ2 = 0;
    double m_rightZ1 = 0, m_rightZ2 = 0;

    static_assert(std::atomic<double>::is_always_lock_free);
};

} // namespace tamro
