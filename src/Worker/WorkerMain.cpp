// tessary-gguf-worker: the speech worker process. Its one argument is the model file; requests arrive on
// standard input and answers leave on standard output, which only the protocol writes to: anything else
// printed there goes to standard error.
#include "Worker/ParakeetRecogniser.h"
#include "Worker/PocketsphinxRecogniser.h"
#include "Worker/SpeechWorker.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    int protocol = STDOUT_FILENO;
    try {
        protocol = tessary::worker::WorkerChannel::takeOverStandardOutput();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tessary-gguf-worker: %s\n", failure.what());
        return 1;
    }
    tessary::worker::WorkerChannel channel(STDIN_FILENO, protocol);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODEL-FILE\n", argv[0]);
        channel.send({ { "type", "error" }, { "stage", "loading" }, { "reason", "no model file given" } });
        return 2;
    }
    tessary::worker::SpeechWorker worker(
        channel,
        [](const tessary::platform::SpeechModelDescriptor& descriptor) {
            return std::make_unique<tessary::worker::PocketsphinxRecogniser>(descriptor);
        },
        [](const std::filesystem::path& modelFile) {
            return std::make_unique<tessary::worker::ParakeetRecogniser>(modelFile);
        });
    try {
        return worker.run(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tessary-gguf-worker: %s\n", failure.what());
        return 1;
    }
}
