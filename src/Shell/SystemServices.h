#pragma once

#include "Shell/ServicesEnvironment.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace wordmere {
class WordmerePipeline;
}

namespace tessary {

class AudioLevelMeter;
class PolishService;

// The one owner of the application's long-lived services. Each is made on first use and kept for the life
// of the graph, so every caller gets the same instance; bootstrap() wires them to each other and to the
// shared status objects. The hooks it hands out hold the graph weakly. Main thread only.
class SystemServices final : public QObject {
public:
    explicit SystemServices(ServicesEnvironment environment, QObject* parent = nullptr);
    ~SystemServices() override;

    const ServicesEnvironment& environment() const { return environment_; }

    const std::shared_ptr<AudioRecorder>& recorder();
    AudioLevelMeter& levelMeter();
    const std::shared_ptr<ParakeetTranscriber>& transcriber();
    // Makes the transcriber first.
    ModelDownloadManager& downloadManager();
    LLMDownloadManager& llmDownloads() { return environment_.llmDownloads; }
    HotkeyManager& hotkeys();
    TextInsertionCoordinator& inserter();
    PermissionsMonitor& permissions() { return environment_.permissions; }
    // The vocabulary words of the user, in row order.
    const std::shared_ptr<wordmere::WordmerePipeline>& pipeline();
    void setPipeline(std::shared_ptr<wordmere::WordmerePipeline> pipeline);
    // Made over the pipeline, the start tier and the installed-tier manifest.
    const std::shared_ptr<PolishService>& polish();
    DictationCoordinator& dictation();

    bool didSetupRecorder() const { return didSetupRecorder_; }

    // Installs the tier download hooks and the speech-model download controls (again on every call), and
    // attaches the level meter to the recorder and arms the hotkeys (once).
    void bootstrap();

    // The tier to start the polish service with: the first active row's, else "qwen4b".
    std::string initialActiveTier() const;

private:
    void installTierHooks();
    void setUpRecorderOnce();
    void installSpeechModelControls();

    ServicesEnvironment environment_;
    std::shared_ptr<AudioRecorder> recorder_;
    std::unique_ptr<AudioLevelMeter> levelMeter_;
    std::shared_ptr<ParakeetTranscriber> transcriber_;
    std::unique_ptr<ModelDownloadManager> downloadManager_;
    std::unique_ptr<HotkeyManager> hotkeys_;
    std::shared_ptr<TextInsertionCoordinator> inserter_;
    std::shared_ptr<wordmere::WordmerePipeline> pipeline_;
    std::shared_ptr<PolishService> polish_;
    std::unique_ptr<DictationCoordinator> dictation_;
    bool didSetupRecorder_ = false;
};

} // namespace tessary
