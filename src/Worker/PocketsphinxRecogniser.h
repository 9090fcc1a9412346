#pragma once

#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Worker/Recogniser.h"

#include <memory>
#include <stdexcept>

struct cmd_ln_s;
struct ps_decoder_s;

namespace tessary::worker {

// The worker's recogniser over the system's speech recognition library, with the acoustic model,
// dictionary and language model or grammar that the descriptor names.
class PocketsphinxRecogniser final : public Recogniser {
public:
    class LoadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws LoadError when a file is missing or the recogniser does not start.
    explicit PocketsphinxRecogniser(const platform::SpeechModelDescriptor& descriptor);
    ~PocketsphinxRecogniser() override;
    PocketsphinxRecogniser(const PocketsphinxRecogniser&) = delete;
    PocketsphinxRecogniser& operator=(const PocketsphinxRecogniser&) = delete;

    std::string recognise(const std::vector<float>& samples) override;

private:
    cmd_ln_s* configuration_ = nullptr;
    ps_decoder_s* decoder_ = nullptr;
};

} // namespace tessary::worker
