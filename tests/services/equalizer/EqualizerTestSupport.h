/*
 * Keeps test audio in vectors and exposes it through the AudioBufferList pair a render call takes,
 * so a test fills the inputs, renders and reads the outputs from the same memory. A separate
 * function works out a filter section's gain at one frequency.
 */
#pragma once

// Buffers for driving the render engine: non-interleaved float channels with
// their buffer lists, each channel sized on its own.

#include "platform/audio/AudioHardware.h"
#include "services/equalizer/BiquadFilter.h"

#include <QList>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace tamro::test {

class RenderBuffers
{
public:
    // One vector per buffer; the lists point into them.
    RenderBuffers(std::vector<std::vector<float>> inputs, std::vector<std::vector<float>> outputs)
        : m_inputs(std::move(inputs))
        , m_outputs(std::move(outputs))
    {
        for (auto &samples : m_inputs)
            m_inputBuffers.push_back(AudioBuffer{1, std::uint32_t(samples.size() * sizeof(float)), samples.data()});
        for (auto &samples : m_outputs)
            m_outputBuffers.push_back(AudioBuffer{1, std::uint32_t(samples.size() * sizeof(float)), samples.data()});
        // Taken only after the loops above, because push_back may move the buffer array and leave
        // an earlier data() pointer dangling.
        inputList = AudioBufferList{std::uint32_t(m_inputBuffers.size()), m_inputBuffers.data()};
        outputList = AudioBufferList{std::uint32_t(m_outputBuffers.size()), m_outputBuffers.data()};
    }
    // A copied list would still point into the source object's vectors.
    RenderBuffers(const RenderBuffers &) = delete;
    RenderBuffers &operator=(const RenderBuffers &) = delete;

    // Change samples in place; resizing would leave the matching buffer with an old pointer and
    // byte size.
    std::vector<float> &input(std::size_t i) { return m_inputs[i]; }
    std::vector<float> &output(std::size_t i) { return m_outputs[i]; }
    AudioBuffer &inputBuffer(std::size_t i) { return m_inputBuffers[i]; }
    AudioBuffer &outputBuffer(std::size_t i) { return m_outputBuffers[i]; }

    AudioBufferList inputList;
    AudioBufferList outputList;

private:
    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<AudioBuffer> m_inputBuffers;
    std::vector<AudioBuffer> m_outputBuffers;
};

// |H(e^jw)| in dB of one section.
inline double responseDB(const BiquadFilter::Coefficients &c, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    // The leading denominator coefficient is taken as 1. At w = 0 this reduces to (b0 + b1 + b2) /
    // (1 + a1 + a2).
    const std::complex<double> h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    return 20 * std::log10(std::abs(h));
}

} // namespace tamro::test
