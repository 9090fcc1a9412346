#include "Platform/Audio/PulseAudioInputGraph.h"

#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Audio/PulseAudioPlatform.h"

#include <algorithm>
#include <cstring>
#include <pulse/error.h>
#include <pulse/introspect.h>

namespace tessary::platform {

namespace {

void signalMainloop(pa_stream*, int, void* mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}

void signalMainloopAfterMove(pa_context*, int, void* mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}

AudioPlatformError noConnection()
{
    return AudioPlatformError(PA_ERR_CONNECTIONREFUSED, "no sound server");
}

} // namespace

PulseAudioInputGraph::PulseAudioInputGraph(std::shared_ptr<PulseAudioConnection> connection)
    : connection_(std::move(connection))
{
}

PulseAudioInputGraph::~PulseAudioInputGraph()
{
    if (connection_) {
        PulseAudioConnection::Lock lock(connection_->mainloop());
        disconnect();
    }
}

AudioFormat PulseAudioInputGraph::formatOf(const pa_sample_spec& sampleFormat)
{
    return AudioFormat { double(sampleFormat.rate), sampleFormat.channels, SampleType::float32, true };
}

std::optional<PulseAudioConnection::Source> PulseAudioInputGraph::currentSource() const
{
    if (!connection_) {
        return std::nullopt;
    }
    // The queries wait with the lock released, which a nested lock would prevent: read the stream first.
    std::optional<std::uint32_t> streamSource;
    {
        PulseAudioConnection::Lock lock(connection_->mainloop());
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
            streamSource = pa_stream_get_device_index(stream_);
        }
    }
    std::optional<PulseAudioConnection::Source> source;
    if (streamSource) {
        source = connection_->source(*streamSource);
    } else if (boundDevice_) {
        source = connection_->source(PulseAudioPlatform::sourceIndex(*boundDevice_));
    } else if (auto name = connection_->defaultSourceName(); name && !name->empty()) {
        source = connection_->source(*name);
    }
    if (source && source->isMonitor) {
        return std::nullopt;
    }
    return source;
}

std::optional<AudioDeviceID> PulseAudioInputGraph::currentDevice() const
{
    try {
        if (auto source = currentSource()) {
            return PulseAudioPlatform::deviceID(source->index);
        }
    } catch (const AudioPlatformError&) {
        // The server is gone: the input has no device.
    }
    return std::nullopt;
}

void PulseAudioInputGraph::setDevice(AudioDeviceID device)
{
    if (!connection_) {
        throw noConnection();
    }
    auto source = device == 0 ? std::nullopt : connection_->source(PulseAudioPlatform::sourceIndex(device));
    if (!source || source->isMonitor) {
        throw AudioPlatformError(PA_ERR_NOENTITY, "no such capture device");
    }
    PulseAudioConnection::Lock lock(connection_->mainloop());
    if (stream_) {
        connection_->wait(pa_context_move_source_output_by_index(connection_->context(),
            pa_stream_get_index(stream_), source->index, signalMainloopAfterMove, connection_->mainloop()));
    }
    boundDevice_ = device;
}

AudioFormat PulseAudioInputGraph::inputFormat() const
{
    if (connection_) {
        PulseAudioConnection::Lock lock(connection_->mainloop());
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
            return formatOf(*pa_stream_get_sample_spec(stream_));
        }
    }
    try {
        if (auto source = currentSource()) {
            return formatOf(source->sampleFormat);
        }
    } catch (const AudioPlatformError&) {
        // The server is gone: the input has no channels.
    }
    return AudioFormat { 0, 0, SampleType::float32, true };
}

void PulseAudioInputGraph::installTap(std::uint32_t framesPerBuffer, Tap tap)
{
    auto format = inputFormat();
    if (!connection_ || !format.isValid()) {
        throw AudioPlatformError(PA_ERR_NOENTITY, "the input has no device to tap");
    }
    PcmBuffer buffer(format, std::max<std::uint32_t>(framesPerBuffer, 1));
    PulseAudioConnection::Lock lock(connection_->mainloop());
    framesPerBuffer_ = buffer.frameCapacity();
    pending_.emplace(std::move(buffer));
    pendingBytes_ = 0;
    tap_ = std::move(tap);
}

void PulseAudioInputGraph::removeTap()
{
    if (!connection_) {
        return;
    }
    PulseAudioConnection::Lock lock(connection_->mainloop());
    tap_ = nullptr;
    pendingBytes_ = 0;
}

void PulseAudioInputGraph::prepare()
{
    if (!connection_) {
        throw noConnection();
    }
    auto source = currentSource();
    if (!source) {
        throw AudioPlatformError(PA_ERR_NOENTITY, "no capture device");
    }
    PulseAudioConnection::Lock lock(connection_->mainloop());
    if (stream_) {
        return;
    }
    pa_sample_spec streamFormat { PA_SAMPLE_FLOAT32LE, source->sampleFormat.rate,
        source->sampleFormat.channels };
    stream_ = pa_stream_new(connection_->context(), "Dictation", &streamFormat, nullptr);
    if (!stream_) {
        connection_->fail("could not create the record stream");
    }
    pa_stream_set_state_callback(stream_, &PulseAudioInputGraph::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseAudioInputGraph::onStreamRead, this);
    pa_stream_set_moved_callback(stream_, &PulseAudioInputGraph::onStreamMoved, this);

    pa_buffer_attr attributes {};
    attributes.maxlength = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(framesPerBuffer_ * pa_frame_size(&streamFormat));
    auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    const char* device = boundDevice_ ? source->name.c_str() : nullptr;
    if (pa_stream_connect_record(stream_, device, &attributes, flags) < 0) {
        disconnect();
        connection_->fail("could not connect the record stream");
    }
    while (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        pa_threaded_mainloop_wait(connection_->mainloop());
    }
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        disconnect();
        connection_->fail("the record stream did not connect");
    }
    // The tap's storage was sized for the format known when it was installed.
    auto format = formatOf(*pa_stream_get_sample_spec(stream_));
    if (tap_ && (!pending_ || pending_->format() != format)) {
        pending_.emplace(format, framesPerBuffer_);
        pendingBytes_ = 0;
    }
}

void PulseAudioInputGraph::start()
{
    prepare();
    PulseAudioConnection::Lock lock(connection_->mainloop());
    setCorked(false);
    pendingBytes_ = 0;
    running_ = true;
}

void PulseAudioInputGraph::stop()
{
    if (!connection_) {
        return;
    }
    PulseAudioConnection::Lock lock(connection_->mainloop());
    running_ = false;
    pendingBytes_ = 0;
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
        try {
            setCorked(true);
            connection_->wait(pa_stream_flush(stream_, signalMainloop, connection_->mainloop()));
        } catch (const AudioPlatformError&) {
            // A stream that cannot be corked is lost; running_ already keeps its data from the tap.
        }
    }
}

bool PulseAudioInputGraph::isRunning() const
{
    if (!connection_) {
        return false;
    }
    PulseAudioConnection::Lock lock(connection_->mainloop());
    return running_ && stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

AudioObservation PulseAudioInputGraph::observeConfigurationChanges(std::function<void()> changed)
{
    if (!connection_) {
        return {};
    }
    PulseAudioConnection::Lock lock(connection_->mainloop());
    auto id = observers_->nextID++;
    observers_->callbacks.emplace(id, std::move(changed));
    return AudioObservation([connection = connection_, observers = observers_, id] {
        PulseAudioConnection::Lock lock(connection->mainloop());
        observers->callbacks.erase(id);
    });
}

void PulseAudioInputGraph::setCorked(bool corked)
{
    connection_->wait(pa_stream_cork(stream_, corked ? 1 : 0, signalMainloop, connection_->mainloop()));
}

void PulseAudioInputGraph::disconnect()
{
    running_ = false;
    if (!stream_) {
        return;
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_moved_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void PulseAudioInputGraph::deliver(const std::byte* data, std::size_t size)
{
    if (!running_ || !tap_ || !pending_) {
        return;
    }
    auto plane = pending_->plane(0);
    auto capacity = std::size_t(framesPerBuffer_) * pending_->format().bytesPerFrame();
    while (size > 0) {
        auto count = std::min(size, capacity - pendingBytes_);
        std::memcpy(plane.data() + pendingBytes_, data, count);
        pendingBytes_ += count;
        data += count;
        size -= count;
        if (pendingBytes_ == capacity) {
            pending_->setFrameLength(framesPerBuffer_);
            tap_(*pending_);
            pendingBytes_ = 0;
        }
    }
}

void PulseAudioInputGraph::notifyChanged()
{
    for (auto& [id, changed] : observers_->callbacks) {
        changed();
    }
}

void PulseAudioInputGraph::onStreamState(pa_stream* stream, void* userdata)
{
    auto* self = static_cast<PulseAudioInputGraph*>(userdata);
    auto state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        self->running_ = false;
        self->notifyChanged();
    }
    pa_threaded_mainloop_signal(self->connection_->mainloop(), 0);
}

void PulseAudioInputGraph::onStreamRead(pa_stream* stream, std::size_t, void* userdata)
{
    auto* self = static_cast<PulseAudioInputGraph*>(userdata);
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        std::size_t size = 0;
        if (pa_stream_peek(stream, &data, &size) < 0 || size == 0) {
            return;
        }
        // A hole (no data for that stretch) is skipped.
        if (data) {
            self->deliver(static_cast<const std::byte*>(data), size);
        }
        pa_stream_drop(stream);
    }
}

void PulseAudioInputGraph::onStreamMoved(pa_stream*, void* userdata)
{
    static_cast<PulseAudioInputGraph*>(userdata)->notifyChanged();
}

} // namespace tessary::platform
