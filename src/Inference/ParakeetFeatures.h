#pragma once

#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ThreadPool.h"

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::inference {

// Log-mel features of one take: pre-emphasis, a centred zero-padded STFT with the model's window, the power
// spectrum through the mel filters, the natural log of (value + 2^-24) and every mel channel normalised
// over the take's valid frames (mean, standard deviation with N − 1, plus 1e-5).
class ParakeetFeatures {
public:
    // window: windowLength values; melFilters: melCount × (fftSize / 2 + 1).
    ParakeetFeatures(const ParakeetHyperparameters& parameters, std::span<const float> window,
        std::span<const float> melFilters);

    // The valid frames for these samples: samples / hop of them (the STFT's last frame is not counted).
    std::int64_t frameCount(std::int64_t samples) const;
    // frames × melCount values, time-major.
    std::vector<float> compute(std::span<const float> samples, ThreadPool& pool) const;

private:
    void powerSpectrum(std::span<const float> emphasised, std::int64_t frame,
        std::vector<std::complex<double>>& fft, std::vector<double>& power) const;
    // Writes the normalised values of one mel channel of the frames × melCount log-mel values.
    void normaliseChannel(const std::vector<double>& logMel, std::int64_t mel, std::int64_t frames,
        std::vector<float>& features) const;

    ParakeetHyperparameters m_parameters;
    std::vector<double> m_window;
    std::vector<float> m_melFilters;
};

} // namespace tessary::inference
