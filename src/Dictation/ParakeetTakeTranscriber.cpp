#include "Dictation/ParakeetTakeTranscriber.h"

namespace tessary {

ParakeetTakeTranscriber::ParakeetTakeTranscriber(std::shared_ptr<ParakeetTranscriber> transcriber)
    : transcriber_(std::move(transcriber))
{
}

Async<std::string> ParakeetTakeTranscriber::transcribe(std::vector<float> samples)
{
    co_return co_await transcriber_->transcribe(std::move(samples));
}

} // namespace tessary
