#include "Dictation/AudioTakeRecorder.h"

namespace tessary {

AudioTakeRecorder::AudioTakeRecorder(std::shared_ptr<AudioRecorder> recorder)
    : recorder_(std::move(recorder))
{
}

Async<void> AudioTakeRecorder::warmUp()
{
    co_await recorder_->warmUp();
}

Async<void> AudioTakeRecorder::start()
{
    co_await recorder_->start();
}

Async<std::vector<float>> AudioTakeRecorder::stop()
{
    co_return co_await recorder_->stop();
}

Async<void> AudioTakeRecorder::cancel()
{
    co_await recorder_->cancel();
}

Async<bool> AudioTakeRecorder::didHitMaxLength()
{
    co_return co_await recorder_->didHitMaxLength();
}

Async<double> AudioTakeRecorder::lastStartLatency()
{
    co_return co_await recorder_->lastStartLatency();
}

AsyncStream<RecorderTerminationReason> AudioTakeRecorder::terminations()
{
    return recorder_->terminations();
}

} // namespace tessary
