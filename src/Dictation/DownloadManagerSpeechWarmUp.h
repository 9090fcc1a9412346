#pragma once

#include "Delivery/ModelDownloadManager.h"
#include "Dictation/SpeechWarmUp.h"

namespace tessary {

// The speech warm-up through the speech model's download front, which counts it for a waiting quit.
class DownloadManagerSpeechWarmUp final : public SpeechWarmUp {
public:
    // The manager must outlive this binding.
    explicit DownloadManagerSpeechWarmUp(ModelDownloadManager& manager);

    Async<void> warmUpForUse() override;

private:
    ModelDownloadManager& manager_;
};

} // namespace tessary
