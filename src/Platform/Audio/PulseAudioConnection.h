#pragma once

#include "Platform/Audio/AudioRouteChange.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/sample.h>
#include <pulse/thread-mainloop.h>
#include <string>
#include <vector>

namespace tessary::platform {

// One client session with the PulseAudio server (or PipeWire's PulseAudio service): a threaded main loop
// and a context on it, subscribed to source and server events. The server is the one PULSE_SERVER names,
// else the default; a server is never spawned.
//
// The queries take the main-loop lock themselves and wait for the answer with it released: they must not be
// called from the main-loop thread or while the caller holds the lock (a nested lock is not released by
// the wait). wait() and fail() are for callers that hold the lock exactly once.
class PulseAudioConnection {
public:
    struct Source {
        std::uint32_t index = 0;
        std::string name;
        std::string description;
        pa_sample_spec sampleFormat {};
        bool isMonitor = false;
        // The source a remap or filter source reads from, when the server says so.
        std::string masterName;
    };

    // Holds the main-loop lock for its lifetime (recursive).
    class Lock {
    public:
        explicit Lock(pa_threaded_mainloop* mainloop)
            : mainloop_(mainloop)
        {
            pa_threaded_mainloop_lock(mainloop_);
        }
        ~Lock() { pa_threaded_mainloop_unlock(mainloop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    // Connects and waits until the server accepted or refused. `routeChanged` runs on the main-loop
    // thread for every added or removed source, every change of the default source, and once when the
    // connection is lost. Throws AudioPlatformError.
    explicit PulseAudioConnection(std::function<void(AudioRouteChange)> routeChanged);
    ~PulseAudioConnection();
    PulseAudioConnection(const PulseAudioConnection&) = delete;
    PulseAudioConnection& operator=(const PulseAudioConnection&) = delete;

    bool isConnected() const;

    std::vector<Source> sources();
    std::optional<Source> source(std::uint32_t index);
    std::optional<Source> source(const std::string& name);
    std::optional<std::string> defaultSourceName();

    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    pa_context* context() const { return context_; }

    // With the lock held: waits until the operation finished; throws AudioPlatformError when it failed
    // or could not be started (null). Unreferences it.
    void wait(pa_operation* operation);
    // With the lock held: the context's last error as an exception.
    [[noreturn]] void fail(const std::string& what);

private:
    void release();
    // One source by the lookup given, which starts the server query; none when the server has no such
    // source.
    std::optional<Source> findSource(const std::function<pa_operation*(pa_source_info_cb_t, void*)>& lookup);
    static void onContextState(pa_context* context, void* self);
    static void onEvent(
        pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);
    static void onServerInfo(pa_context* context, const pa_server_info* info, void* self);

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    std::function<void(AudioRouteChange)> routeChanged_;
    // Touched on the main-loop thread only.
    std::optional<std::string> knownDefaultSource_;
    bool wasReady_ = false;
    bool lossReported_ = false;
};

} // namespace tessary::platform
