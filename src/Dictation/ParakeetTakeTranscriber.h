#pragma once

#include "Dictation/TakeTranscriber.h"
#include "Speech/ParakeetTranscriber.h"

#include <memory>

namespace tessary {

// The take transcriber over the application's speech transcriber.
class ParakeetTakeTranscriber final : public TakeTranscriber {
public:
    explicit ParakeetTakeTranscriber(std::shared_ptr<ParakeetTranscriber> transcriber);

    Async<std::string> transcribe(std::vector<float> samples) override;

private:
    std::shared_ptr<ParakeetTranscriber> transcriber_;
};

} // namespace tessary
