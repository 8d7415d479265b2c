/*
 * Filters audio buffers in place with a second-order section whose coefficients glide towards
 * separately stored targets, which softens the jump when settings change. Targets are atomics,
 * while the current coefficients and delay values are plain members, so processing and resets must
 * not overlap. Both carry over from one buffer to the next.
 */
#include "services/equalizer/BiquadFilter.h"

#include <cmath>

namespace tamro {

namespace {

// Each sample moves the coefficients a step towards their targets.
inline void glideTowardTargets(BiquadFilter::Coefficients &c, const BiquadFilter::Coefficients &t)
{
    // The remaining distance shrinks by the same fraction per sample: with an alpha of 0.1, a move
    // from 0 to 1 goes 0.1, 0.19, 0.271.
    c.b0 += (t.b0 - c.b0) * BiquadFilter::smoothingAlpha;
    c.b1 += (t.b1 - c.b1) * BiquadFilter::smoothingAlpha;
    c.b2 += (t.b2 - c.b2) * BiquadFilter::smoothingAlpha;
    c.a1 += (t.a1 - c.a1) * BiquadFilter::smoothingAlpha;
    c.a2 += (t.a2 - c.a2) * BiquadFilter::smoothingAlpha;
}

// Transposed direct form II.
inline double biquadStep(const BiquadFilter::Coefficients &c, double x, double &z1, double &z2)
{
    const double y = c.b0 * x + z1;
    // Needs the old z2, so it must run before the next line overwrites it.
    z1 = c.b1 * x - c.a1 * y + z2;
    z2 = c.b2 * x - c.a2 * y;
    return y;
}

} // namespace

bool BiquadFilter::Coefficients::isFinite() const
{
    return std::isfinite(b0) && std::isfinite(b1) && std::isfinite(b2) && std::isfinite(a1) && std::isfinite(a2);
}

void BiquadFilter::setTargets(const Coefficients &targets)
{
    // Each store is atomic by itself, but the five are not published as one set.
    m_targetB0.store(targets.b0, std::memory_order_relaxed);
    m_targetB1.store(targets.b1, std::memory_order_relaxed);
    m_targetB2.store(targets.b2, std::memory_order_relaxed);
    m_targetA1.store(targets.a1, std::memory_order_relaxed);
    m_targetA2.store(targets.a2, std::memory_order_relaxed);
}

BiquadFilter::Coefficients BiquadFilter::targets() const
{
    return {m_targetB0.load(std::memory_order_relaxed), m_targetB1.load(std::memory_order_relaxed),
            m_targetB2.load(std::memory_order_relaxed), m_targetA1.load(std::memory_order_relaxed),
            m_targetA2.load(std::memory_order_relaxed)};
}

// The targets are read once per call: a set written meanwhile is taken in by
// the next buffer, coefficient by coefficient.
void BiquadFilter::processNonInterleavedStereo(float *left, float *right, std::size_t frameCount)
{
    const Coefficients t = targets();
    Coefficients c = m_current;
    double lz1 = m_leftZ1, lz2 = m_leftZ2, rz1 = m_rightZ1, rz2 = m_rightZ2;
    for (std::size_t j = 0; j < frameCount; ++j) {
        // Runs once per frame, not per channel, so both channels use identical coefficients and
        // glide as fast as mono.
        glideTowardTargets(c, t);
        left[j] = float(biquadStep(c, left[j], lz1, lz2));
        right[j] = float(biquadStep(c, right[j], rz1, rz2));
    }
    m_current = c;
    m_leftZ1 = lz1, m_leftZ2 = lz2, m_rightZ1 = rz1, m_rightZ2 = rz2;
}

void BiquadFilter::processMono(float *samples, std::size_t frameCount)
{
    const Coefficients t = targets();
    Coefficients c = m_current;
    // Mono borrows the left channel's delay values and leaves the right ones untouched.
    double z1 = m_leftZ1, z2 = m_leftZ2;
    for (std::size_t j = 0; j < frameCount; ++j) {
        glideTowardTargets(c, t);
        samples[j] = float(biquadStep(c, samples[j], z1, z2));
    }
    m_current = c;
    m_leftZ1 = z1, m_leftZ2 = z2;
}

bool BiquadFilter::isStateFinite() const
{
    return std::isfinite(m_leftZ1) && std::isfinite(m_leftZ2) && std::isfinite(m_rightZ1)
        && std::isfinite(m_rightZ2);
}

void BiquadFilter::resetState()
{
    // Clears only the delay values; the coefficients keep their place in the glide.
    m_leftZ1 = m_leftZ2 = m_rightZ1 = m_rightZ2 = 0;
}

void BiquadFilter::resetCoefficientsIfNonFinite()
{
    if (m_current.isFinite())
        return;
    const Coefficients t = targets();
    // Gliding cannot repair a NaN, as any sum with it stays NaN, so the coefficients jump to the
    // targets, or to the defaults if those are not finite either.
    m_current = t.isFinite() ? t : Coefficients{};
}

} // namespace tamro
