#pragma once

#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Worker/Recogniser.h"
#include "Worker/WorkerChannel.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tessary::worker {

// The speech worker's loop: loads the model file it was given and reports ready (or the stage it failed
// in), then answers every request frame with one result line until its input ends. A GGUF file goes to the
// GGUF recogniser; anything else must be a speech model descriptor.
class SpeechWorker {
public:
    using RecogniserFactory
        = std::function<std::unique_ptr<Recogniser>(const platform::SpeechModelDescriptor& descriptor)>;
    using GGUFRecogniserFactory
        = std::function<std::unique_ptr<Recogniser>(const std::filesystem::path& file)>;

    SpeechWorker(
        WorkerChannel& channel, RecogniserFactory makeRecogniser, GGUFRecogniserFactory makeGGUFRecogniser);

    // Returns the process exit status: 0 after the input ended, 1 when the model did not load or a frame
    // was too large (which is answered with a failed result of stage "frame").
    int run(const std::filesystem::path& modelFile);

private:
    // The recogniser, or nullptr after the start failure was reported.
    std::unique_ptr<Recogniser> load(const std::filesystem::path& modelFile);
    // Throws with the reason when the file cannot be used.
    std::unique_ptr<Recogniser> makeRecogniser(const std::filesystem::path& modelFile);
    void answer(Recogniser& recogniser, const std::vector<float>& samples);

    WorkerChannel& channel_;
    RecogniserFactory makeRecogniser_;
    GGUFRecogniserFactory makeGGUFRecogniser_;
};

} // namespace tessary::worker
