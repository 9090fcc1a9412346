#pragma once

#include "Audio/AudioLevelProvider.h"

namespace tessary {

// Stands for any level source in a view: mirrors the source's levels one main-loop pass after the source
// publishes them (it starts at 0, whatever the source shows), and passes start() and stop() on. The
// source must outlive the wrapper.
class AnyAudioLevelProvider final : public AudioLevelProvider {
    Q_OBJECT

public:
    explicit AnyAudioLevelProvider(AudioLevelProvider& base, QObject* parent = nullptr);

    float level() const override { return level_; }
    void start() override { base_.start(); }
    void stop() override { base_.stop(); }

    AudioLevelProvider& base() const { return base_; }

private:
    AudioLevelProvider& base_;
    float level_ = 0;
};

} // namespace tessary
