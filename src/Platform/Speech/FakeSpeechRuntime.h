#pragma once

#include "Platform/Speech/SpeechRuntime.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tessary::platform {

// A scriptable speech runtime for tests. Set the script fields before use; read what was recorded after.
// Every member is guarded by one lock, so the runtime may be called from any actor.
class FakeSpeechRuntime final : public SpeechRuntime {
public:
    struct PartLoad {
        std::string name;
        SpeechModelConfiguration configuration;
    };
    struct Transcription {
        std::size_t sampleCount = 0;
        std::vector<float> samples;
        int decoderLayers = 0;
        int decoderUsesBefore = 0;
        bool hadLanguage = false;
    };

    // Script.
    void setInstalled(bool installed);
    // The download reports each download sends, then whether it leaves the model installed.
    void setDownloadReports(std::vector<SpeechDownloadReport> reports);
    // Errors the next downloads throw, one per download.
    void queueDownloadFailure(std::exception_ptr error);
    // A load of the part with this folder name throws the error.
    void failLoad(const std::string& name, std::exception_ptr error);
    // Called inside every part load, before it returns.
    void onLoad(std::function<void(const std::string& name)> hook);
    void setTranscript(std::string text);
    void failTranscriptions(std::exception_ptr error);

    // Recorded.
    std::vector<PartLoad> loads() const;
    std::vector<Transcription> transcriptions() const;
    int downloads() const;
    int existenceChecks() const;
    int managersCreated() const;
    int cleanups() const;
    SpeechModelSet lastModelSet() const;

    bool modelsExist(const std::filesystem::path& folder, SpeechModelSet::Version version,
        EncoderPrecision precision) override;
    Async<std::filesystem::path> downloadModels(const std::filesystem::path& folder, bool force,
        SpeechModelSet::Version version, EncoderPrecision precision, ProgressHandler progress) override;
    Async<std::shared_ptr<SpeechModelPart>> loadModelPart(
        const std::filesystem::path& compiledFolder, SpeechModelConfiguration configuration) override;
    std::shared_ptr<SpeechRecognitionManager> createManager(SpeechModelSet models) override;
    std::unique_ptr<SpeechDecoderState> makeDecoderState(int layers) override;

private:
    class Manager;

    Async<std::string> transcribe(
        const std::vector<float>& samples, SpeechDecoderState& state, bool hadLanguage);
    void recordCleanup();

    mutable std::mutex mutex_;
    bool installed_ = false;
    std::vector<SpeechDownloadReport> downloadReports_;
    std::deque<std::exception_ptr> downloadFailures_;
    std::map<std::string, std::exception_ptr> loadFailures_;
    std::function<void(const std::string&)> onLoad_;
    std::string transcript_;
    std::exception_ptr transcriptionFailure_;

    std::vector<PartLoad> loads_;
    std::vector<Transcription> transcriptions_;
    int downloads_ = 0;
    int existenceChecks_ = 0;
    int managersCreated_ = 0;
    int cleanups_ = 0;
    SpeechModelSet lastModelSet_;
};

} // namespace tessary::platform
