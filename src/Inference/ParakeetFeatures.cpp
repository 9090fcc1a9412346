#include "Inference/ParakeetFeatures.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace tessary::inference {

namespace {

constexpr double featuresLogGuard = 1.0 / 16777216.0; // 2^-24
constexpr double featuresStdGuard = 1e-5;

// In-place iterative radix-2 FFT; the size is a power of two.
void featuresFft(std::vector<std::complex<double>>& values)
{
    const std::size_t n = values.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> twiddle(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto even = values[start + k];
                const auto odd = values[start + k + length / 2] * twiddle;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

} // namespace

ParakeetFeatures::ParakeetFeatures(const ParakeetHyperparameters& parameters, std::span<const float> window,
    std::span<const float> melFilters)
    : m_parameters(parameters)
    , m_window(window.begin(), window.end())
    , m_melFilters(melFilters.begin(), melFilters.end())
{
    assert(std::int64_t(window.size()) == parameters.windowLength);
    assert(std::int64_t(melFilters.size()) == parameters.melCount * (parameters.fftSize / 2 + 1));
}

std::int64_t ParakeetFeatures::frameCount(std::int64_t samples) const
{
    // The centred STFT has samples / hop + 1 frames; the length the model counts, (samples + 2 · (fft / 2) −
    // fft) / hop, leaves out the last.
    return samples / m_parameters.hopLength;
}

void ParakeetFeatures::powerSpectrum(std::span<const float> emphasised, std::int64_t frame,
    std::vector<std::complex<double>>& fft, std::vector<double>& power) const
{
    const std::int64_t size = m_parameters.fftSize;
    // The window sits in the middle of the FFT frame; the frame is centred on frame · hop.
    const std::int64_t windowStart = (size - m_parameters.windowLength) / 2;
    const std::int64_t first = frame * m_parameters.hopLength - size / 2 + windowStart;
    const auto count = std::int64_t(emphasised.size());
    std::fill(fft.begin(), fft.end(), std::complex<double>());
    for (std::int64_t i = 0; i < m_parameters.windowLength; ++i) {
        const std::int64_t at = first + i;
        if (at >= 0 && at < count)
            fft[std::size_t(windowStart + i)] = emphasised[std::size_t(at)] * m_window[std::size_t(i)];
    }
    featuresFft(fft);
    for (std::size_t bin = 0; bin < power.size(); ++bin)
        power[bin] = std::norm(fft[bin]);
}

void ParakeetFeatures::normaliseChannel(const std::vector<double>& logMel, std::int64_t mel,
    std::int64_t frames, std::vector<float>& features) const
{
    const std::int64_t mels = m_parameters.melCount;
    double mean = 0.0;
    for (std::int64_t t = 0; t < frames; ++t)
        mean += logMel[std::size_t(t * mels + mel)];
    mean /= double(frames);
    double squares = 0.0;
    for (std::int64_t t = 0; t < frames; ++t) {
        const double offset = logMel[std::size_t(t * mels + mel)] - mean;
        squares += offset * offset;
    }
    // One frame has no spread: its values normalise to 0 rather than to NaN.
    const double deviation = frames > 1 ? std::sqrt(squares / double(frames - 1)) : 0.0;
    for (std::int64_t t = 0; t < frames; ++t)
        features[std::size_t(t * mels + mel)]
            = float((logMel[std::size_t(t * mels + mel)] - mean) / (deviation + featuresStdGuard));
}

std::vector<float> ParakeetFeatures::compute(std::span<const float> samples, ThreadPool& pool) const
{
    const std::int64_t mels = m_parameters.melCount;
    const std::int64_t bins = m_parameters.fftSize / 2 + 1;
    const std::int64_t frames = frameCount(std::int64_t(samples.size()));
    std::vector<float> emphasised(samples.begin(), samples.end());
    for (std::size_t i = emphasised.size(); i-- > 1;)
        emphasised[i] = samples[i] - m_parameters.preemphasis * samples[i - 1];

    std::vector<double> logMel(static_cast<std::size_t>(frames * mels));
    pool.parallelFor(frames, 32, [&](std::int64_t begin, std::int64_t end) {
        std::vector<std::complex<double>> fft(static_cast<std::size_t>(m_parameters.fftSize));
        std::vector<double> power(static_cast<std::size_t>(bins));
        for (std::int64_t t = begin; t < end; ++t) {
            powerSpectrum(emphasised, t, fft, power);
            for (std::int64_t m = 0; m < mels; ++m) {
                const float* filter = m_melFilters.data() + m * bins;
                double sum = 0.0;
                for (std::int64_t b = 0; b < bins; ++b)
                    sum += double(filter[b]) * power[std::size_t(b)];
                logMel[std::size_t(t * mels + m)] = std::log(sum + featuresLogGuard);
            }
        }
    });

    std::vector<float> features(logMel.size());
    pool.parallelFor(mels, 1, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t m = begin; m < end; ++m)
            normaliseChannel(logMel, m, frames, features);
    });
    return features;
}

} // namespace tessary::inference
