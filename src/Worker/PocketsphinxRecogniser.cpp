#include "Worker/PocketsphinxRecogniser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <system_error>

namespace tessary::worker {

namespace {

void requireFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw PocketsphinxRecogniser::LoadError("speech model file missing: " + path.string());
    }
}

std::vector<std::int16_t> pcm16(const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float sample) {
        float value = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        return std::int16_t(std::lround(value * 32767.0f));
    });
    return pcm;
}

} // namespace

PocketsphinxRecogniser::PocketsphinxRecogniser(const platform::SpeechModelDescriptor& descriptor)
{
    requireFile(descriptor.acousticModel);
    requireFile(descriptor.dictionary);
    const char* searchKey = descriptor.grammar ? "-jsgf" : "-lm";
    auto search = descriptor.grammar ? *descriptor.grammar : *descriptor.languageModel;
    requireFile(search);
    err_set_logfp(nullptr);
    configuration_ = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", descriptor.acousticModel.c_str(), "-dict",
        descriptor.dictionary.c_str(), searchKey, search.c_str(), "-samprate", "16000", nullptr);
    if (configuration_ == nullptr) {
        throw LoadError("speech recogniser configuration refused");
    }
    decoder_ = ps_init(configuration_);
    if (decoder_ == nullptr) {
        cmd_ln_free_r(configuration_);
        throw LoadError("speech recogniser did not start");
    }
}

PocketsphinxRecogniser::~PocketsphinxRecogniser()
{
    ps_free(decoder_);
    cmd_ln_free_r(configuration_);
}

std::string PocketsphinxRecogniser::recognise(const std::vector<float>& samples)
{
    auto pcm = pcm16(samples);
    if (ps_start_utt(decoder_) < 0) {
        throw std::runtime_error("speech recogniser refused the utterance");
    }
    if (!pcm.empty() && ps_process_raw(decoder_, pcm.data(), pcm.size(), FALSE, TRUE) < 0) {
        ps_end_utt(decoder_);
        throw std::runtime_error("speech recogniser failed on the samples");
    }
    if (ps_end_utt(decoder_) < 0) {
        throw std::runtime_error("speech recogniser did not finish the utterance");
    }
    std::int32_t score = 0;
    const char* hypothesis = ps_get_hyp(decoder_, &score);
    return hypothesis ? hypothesis : "";
}

} // namespace tessary::worker
