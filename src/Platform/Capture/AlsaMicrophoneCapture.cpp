#include "Platform/Capture/AlsaMicrophoneCapture.h"

#include "Foundation/Task.h"
#include "Platform/Capture/MicrophoneCaptureError.h"

#include <array>
#include <cerrno>
#include <pthread.h>
#include <utility>

namespace tessary::platform {

namespace {

using Kind = MicrophoneCaptureError::Kind;

constexpr int readyTimeoutMilliseconds = 100;
constexpr unsigned preferredRate = 48000;

MicrophoneCaptureError didNotStart()
{
    return MicrophoneCaptureError(Kind::didNotStart, "Input-only microphone capture did not start.");
}

struct SampleChoice {
    snd_pcm_format_t alsa;
    SampleType type;
};

constexpr std::array sampleChoices {
    SampleChoice { SND_PCM_FORMAT_FLOAT_LE, SampleType::float32 },
    SampleChoice { SND_PCM_FORMAT_S32_LE, SampleType::int32 },
    SampleChoice { SND_PCM_FORMAT_S16_LE, SampleType::int16 },
};

} // namespace

AlsaMicrophoneCapture::AlsaMicrophoneCapture(Consume consume, Failed failed, std::string pcmName)
    : pcmName_(std::move(pcmName))
    , consume_(std::move(consume))
    , failed_(std::move(failed))
{
}

AlsaMicrophoneCapture::~AlsaMicrophoneCapture()
{
    {
        std::lock_guard lock(activeMutex_);
        active_ = false;
    }
    closeSession();
}

MicrophoneCapture::Maker AlsaMicrophoneCapture::maker(std::string pcmName)
{
    return [pcmName](Consume consume, Failed failed) -> std::shared_ptr<MicrophoneCapture> {
        return std::make_shared<AlsaMicrophoneCapture>(std::move(consume), std::move(failed), pcmName);
    };
}

Async<void> AlsaMicrophoneCapture::start(std::string deviceUID)
{
    auto work = [self = shared_from_this(), deviceUID] { self->open(deviceUID); };
    co_await enter(sessionExecutor_, std::move(work));
}

void AlsaMicrophoneCapture::stop()
{
    {
        std::lock_guard lock(activeMutex_);
        active_ = false;
    }
    setRunning(false);
    boost::asio::post(sessionExecutor_.executor(), [self = shared_from_this()] { self->closeSession(); });
}

bool AlsaMicrophoneCapture::isRunning() const
{
    std::lock_guard lock(runningMutex_);
    return running_;
}

void AlsaMicrophoneCapture::open(const std::string& deviceUID)
{
    if (!isActive()) {
        throw CancellationError();
    }
    if (deviceUID.empty()) {
        throw MicrophoneCaptureError(Kind::noInputAvailable, "no capture device has that identifier");
    }
    if (int status = snd_pcm_open(&pcm_, pcmName_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
        status < 0) {
        pcm_ = nullptr;
        auto kind = status == -EACCES || status == -EPERM ? Kind::permissionDenied : Kind::noInputAvailable;
        throw MicrophoneCaptureError(kind, snd_strerror(status));
    }
    try {
        configure();
        if (!isActive()) {
            throw CancellationError();
        }
        if (snd_pcm_start(pcm_) < 0 || snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || !isActive()) {
            throw didNotStart();
        }
    } catch (...) {
        closeSession();
        throw;
    }
    setRunning(true);
    delivery_ = std::thread([this] { deliveryLoop(); });
    log_.info(
        "input-only microphone capture started ({} for {}, {})", pcmName_, deviceUID, format_.description());
}

void AlsaMicrophoneCapture::configure()
{
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    auto fail
        = [](int status) { throw MicrophoneCaptureError(Kind::noInputAvailable, snd_strerror(status)); };
    if (int status = snd_pcm_hw_params_any(pcm_, params); status < 0) {
        fail(status);
    }
    if (int status = snd_pcm_hw_params_set_access(pcm_, params, SND_PCM_ACCESS_RW_INTERLEAVED); status < 0) {
        fail(status);
    }
    const SampleChoice* chosen = nullptr;
    for (const auto& choice : sampleChoices) {
        if (snd_pcm_hw_params_set_format(pcm_, params, choice.alsa) == 0) {
            chosen = &choice;
            break;
        }
    }
    if (!chosen) {
        fail(-EINVAL);
    }
    unsigned channels = 0;
    if (int status = snd_pcm_hw_params_set_channels_first(pcm_, params, &channels); status < 0) {
        fail(status);
    }
    unsigned rate = preferredRate;
    if (int status = snd_pcm_hw_params_set_rate_near(pcm_, params, &rate, nullptr); status < 0) {
        fail(status);
    }
    snd_pcm_uframes_t period = periodFrames;
    snd_pcm_hw_params_set_period_size_near(pcm_, params, &period, nullptr);
    snd_pcm_uframes_t bufferFrames = period * 4;
    snd_pcm_hw_params_set_buffer_size_near(pcm_, params, &bufferFrames);
    if (int status = snd_pcm_hw_params(pcm_, params); status < 0) {
        fail(status);
    }
    format_ = AudioFormat { double(rate), channels, chosen->type, true };
    if (!format_.isValid()) {
        fail(-EINVAL);
    }
    if (int status = snd_pcm_prepare(pcm_); status < 0) {
        fail(status);
    }
}

void AlsaMicrophoneCapture::closeSession()
{
    if (delivery_.joinable()) {
        delivery_.join();
    }
    if (pcm_) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
}

void AlsaMicrophoneCapture::deliveryLoop()
{
    pthread_setname_np(pthread_self(), "capture-buffers");
    PcmBuffer buffer(format_, periodFrames);
    while (isActive() && readOnce(buffer)) { }
}

bool AlsaMicrophoneCapture::readOnce(PcmBuffer& buffer)
{
    int ready = snd_pcm_wait(pcm_, readyTimeoutMilliseconds);
    if (ready == 0) {
        return true;
    }
    long frames = ready < 0 ? ready : snd_pcm_readi(pcm_, buffer.plane(0).data(), buffer.frameCapacity());
    if (frames == -EAGAIN) {
        return true;
    }
    if (frames < 0) {
        // An overrun or a suspend is recovered; anything else ends the capture.
        if (snd_pcm_recover(pcm_, int(frames), 1) == 0) {
            snd_pcm_start(pcm_);
            return true;
        }
        reportFailure(frames);
        return false;
    }
    buffer.setFrameLength(std::uint32_t(frames));
    std::lock_guard lock(activeMutex_);
    if (active_ && frames > 0) {
        consume_(buffer);
    }
    return true;
}

void AlsaMicrophoneCapture::reportFailure(long code)
{
    if (!isActive()) {
        return;
    }
    log_.error("input-only capture runtime failure code={}", code);
    setRunning(false);
    failed_();
}

bool AlsaMicrophoneCapture::isActive() const
{
    std::lock_guard lock(activeMutex_);
    return active_;
}

void AlsaMicrophoneCapture::setRunning(bool running)
{
    std::lock_guard lock(runningMutex_);
    running_ = running;
}

} // namespace tessary::platform
