#include "Platform/Audio/PulseAudioConnection.h"

#include "Platform/Audio/AudioPlatformError.h"

#include <memory>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>

namespace tessary::platform {

namespace {

PulseAudioConnection::Source sourceFrom(const pa_source_info& info)
{
    PulseAudioConnection::Source source;
    source.index = info.index;
    source.name = info.name ? info.name : "";
    source.description = info.description ? info.description : "";
    source.sampleFormat = info.sample_spec;
    source.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    if (const char* master = pa_proplist_gets(info.proplist, PA_PROP_DEVICE_MASTER_DEVICE)) {
        source.masterName = master;
    }
    return source;
}

struct SourceQuery {
    pa_threaded_mainloop* mainloop;
    std::vector<PulseAudioConnection::Source> found;
};

void collectSource(pa_context*, const pa_source_info* info, int endOfList, void* userdata)
{
    auto* query = static_cast<SourceQuery*>(userdata);
    if (!endOfList && info) {
        query->found.push_back(sourceFrom(*info));
    }
    pa_threaded_mainloop_signal(query->mainloop, 0);
}

struct ServerQuery {
    pa_threaded_mainloop* mainloop;
    std::optional<std::string> defaultSource;
};

void collectServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* query = static_cast<ServerQuery*>(userdata);
    if (info && info->default_source_name) {
        query->defaultSource = info->default_source_name;
    }
    pa_threaded_mainloop_signal(query->mainloop, 0);
}

void signalMainloop(pa_operation*, void* mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}

} // namespace

PulseAudioConnection::PulseAudioConnection(std::function<void(AudioRouteChange)> routeChanged)
    : routeChanged_(std::move(routeChanged))
{
    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_) {
        throw AudioPlatformError(PA_ERR_INTERNAL, "could not create the PulseAudio main loop");
    }
    std::unique_ptr<pa_proplist, decltype(&pa_proplist_free)> properties(pa_proplist_new(), pa_proplist_free);
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME, "Tessary");
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, "tessary");
    context_
        = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), "Tessary", properties.get());
    if (!context_) {
        pa_threaded_mainloop_free(mainloop_);
        throw AudioPlatformError(PA_ERR_INTERNAL, "could not create the PulseAudio context");
    }
    pa_context_set_state_callback(context_, &PulseAudioConnection::onContextState, this);
    pa_context_set_subscribe_callback(context_, &PulseAudioConnection::onEvent, this);

    int error = PA_OK;
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(mainloop_) < 0) {
        error = pa_context_errno(context_);
    } else {
        Lock lock(mainloop_);
        for (;;) {
            auto state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                error = pa_context_errno(context_);
                break;
            }
            pa_threaded_mainloop_wait(mainloop_);
        }
        if (error == PA_OK) {
            auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
            if (auto* operation = pa_context_subscribe(context_, mask, nullptr, nullptr)) {
                pa_operation_unref(operation);
            }
            if (auto* operation
                = pa_context_get_server_info(context_, &PulseAudioConnection::onServerInfo, this)) {
                pa_operation_unref(operation);
            }
        }
    }
    if (error != PA_OK) {
        release();
        throw AudioPlatformError(
            error, std::string("could not connect to the sound server: ") + pa_strerror(error));
    }
}

PulseAudioConnection::~PulseAudioConnection()
{
    release();
}

void PulseAudioConnection::release()
{
    {
        Lock lock(mainloop_);
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

bool PulseAudioConnection::isConnected() const
{
    Lock lock(mainloop_);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

std::vector<PulseAudioConnection::Source> PulseAudioConnection::sources()
{
    Lock lock(mainloop_);
    SourceQuery query { mainloop_, {} };
    wait(pa_context_get_source_info_list(context_, collectSource, &query));
    return std::move(query.found);
}

std::optional<PulseAudioConnection::Source> PulseAudioConnection::source(std::uint32_t index)
{
    return findSource([&](pa_source_info_cb_t collect, void* query) {
        return pa_context_get_source_info_by_index(context_, index, collect, query);
    });
}

std::optional<PulseAudioConnection::Source> PulseAudioConnection::source(const std::string& name)
{
    return findSource([&](pa_source_info_cb_t collect, void* query) {
        return pa_context_get_source_info_by_name(context_, name.c_str(), collect, query);
    });
}

std::optional<PulseAudioConnection::Source> PulseAudioConnection::findSource(
    const std::function<pa_operation*(pa_source_info_cb_t, void*)>& lookup)
{
    Lock lock(mainloop_);
    SourceQuery query { mainloop_, {} };
    try {
        wait(lookup(collectSource, &query));
    } catch (const AudioPlatformError& error) {
        if (error.code() != PA_ERR_NOENTITY) {
            throw;
        }
    }
    if (query.found.empty()) {
        return std::nullopt;
    }
    return std::move(query.found.front());
}

std::optional<std::string> PulseAudioConnection::defaultSourceName()
{
    Lock lock(mainloop_);
    ServerQuery query { mainloop_, {} };
    wait(pa_context_get_server_info(context_, collectServerInfo, &query));
    return query.defaultSource;
}

void PulseAudioConnection::wait(pa_operation* operation)
{
    if (!operation) {
        fail("the sound server refused the request");
    }
    pa_operation_set_state_callback(operation, signalMainloop, mainloop_);
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        pa_threaded_mainloop_wait(mainloop_);
    }
    auto state = pa_operation_get_state(operation);
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    if (state != PA_OPERATION_DONE) {
        fail("the sound server did not answer");
    }
}

void PulseAudioConnection::fail(const std::string& what)
{
    int error = pa_context_errno(context_);
    if (error == PA_OK) {
        error = PA_ERR_UNKNOWN;
    }
    throw AudioPlatformError(error, what + ": " + pa_strerror(error));
}

void PulseAudioConnection::onContextState(pa_context* context, void* userdata)
{
    auto* self = static_cast<PulseAudioConnection*>(userdata);
    auto state = pa_context_get_state(context);
    // Only a connection that was up can be lost; a refused connection is reported by the constructor.
    if (state == PA_CONTEXT_READY) {
        self->wasReady_ = true;
    } else if (!PA_CONTEXT_IS_GOOD(state) && self->wasReady_ && !self->lossReported_) {
        self->lossReported_ = true;
        self->routeChanged_(AudioRouteChange::deviceList);
    }
    pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseAudioConnection::onEvent(
    pa_context* context, pa_subscription_event_type_t type, std::uint32_t, void* userdata)
{
    auto* self = static_cast<PulseAudioConnection*>(userdata);
    auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
        self->routeChanged_(AudioRouteChange::deviceList);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        if (auto* operation
            = pa_context_get_server_info(context, &PulseAudioConnection::onServerInfo, self)) {
            pa_operation_unref(operation);
        }
    }
}

void PulseAudioConnection::onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* self = static_cast<PulseAudioConnection*>(userdata);
    std::string current = info && info->default_source_name ? info->default_source_name : "";
    bool first = !self->knownDefaultSource_;
    bool changed = !first && *self->knownDefaultSource_ != current;
    self->knownDefaultSource_ = current;
    if (changed) {
        self->routeChanged_(AudioRouteChange::defaultInput);
    }
}

} // namespace tessary::platform
