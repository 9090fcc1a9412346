#include "Platform/Clipboard/WaylandClipboard.h"

#include "Foundation/Logger.h"
#include "Platform/Clipboard/ClipboardTextTypes.h"
#include "Platform/Wayland/PipeReader.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

namespace tessary::platform {

namespace {

using namespace std::chrono_literals;

// How long the owner is waited for, for each piece of one type's data.
constexpr auto ownerPatience = 1000ms;

const Logger& waylandClipboardLog()
{
    static const Logger logger("wordmere", "clipboard");
    return logger;
}

bool isTextType(const std::string& type)
{
    return std::find(clipboardTextTypes.begin(), clipboardTextTypes.end(), type) != clipboardTextTypes.end();
}

} // namespace

std::unique_ptr<WaylandClipboard> WaylandClipboard::open(const std::string& display)
{
    auto connection = WaylandConnection::open(display);
    if (!connection) {
        return nullptr;
    }
    if (connection->seat() == nullptr) {
        waylandClipboardLog().error("clipboard: the compositor has no seat");
        return nullptr;
    }
    auto* manager = connection->bind<zwlr_data_control_manager_v1>(zwlr_data_control_manager_v1_interface, 1);
    if (manager == nullptr) {
        waylandClipboardLog().info("clipboard: the compositor offers no data-control");
        return nullptr;
    }
    return std::unique_ptr<WaylandClipboard>(new WaylandClipboard(std::move(connection), manager));
}

WaylandClipboard::WaylandClipboard(
    std::unique_ptr<WaylandConnection> connection, zwlr_data_control_manager_v1* manager)
    : connection_(std::move(connection))
    , manager_(manager)
{
    static const zwlr_data_control_device_v1_listener listener {
        .data_offer = &offered,
        .selection = &selected,
        .finished = &finished,
        .primary_selection = nullptr,
    };
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, connection_->seat());
    zwlr_data_control_device_v1_add_listener(device_, &listener, this);
    // The compositor reports the selection current when the device is made; that is no change.
    connection_->roundtrip();
    changeCount_ = 0;
}

WaylandClipboard::~WaylandClipboard()
{
    writers_.clear();
    if (owned_) {
        zwlr_data_control_source_v1_destroy(owned_->source);
    }
    // The selected offer is among them.
    for (const auto& [offer, types] : offers_) {
        zwlr_data_control_offer_v1_destroy(offer);
    }
    if (device_ != nullptr) {
        zwlr_data_control_device_v1_destroy(device_);
    }
    zwlr_data_control_manager_v1_destroy(manager_);
    connection_->flush();
}

std::int64_t WaylandClipboard::changeCount()
{
    connection_->roundtrip();
    return changeCount_;
}

ClipboardSnapshot WaylandClipboard::snapshot()
{
    connection_->dispatchPending();
    if (connection_->failed()) {
        return {};
    }
    if (owned_) {
        return owned_->item.contentFor(ownRequestor());
    }
    ClipboardSnapshot snapshot;
    if (selection_ == nullptr) {
        return snapshot;
    }
    ownerUnresponsive_ = false;
    const std::vector<std::string> types = offers_[selection_];
    for (const auto& type : types) {
        if (auto bytes = receive(type)) {
            snapshot.representations.push_back({ type, std::move(*bytes), {}, 8 });
        }
    }
    return snapshot;
}

std::int64_t WaylandClipboard::clear()
{
    sweepWriters();
    if (device_ == nullptr) {
        return changeCount_;
    }
    zwlr_data_control_device_v1_set_selection(device_, nullptr);
    dropOwned();
    connection_->roundtrip();
    return changeCount_;
}

bool WaylandClipboard::write(ClipboardItem item)
{
    sweepWriters();
    connection_->dispatchPending();
    if (device_ == nullptr || connection_->failed()) {
        waylandClipboardLog().error("clipboard: the compositor's clipboard is gone");
        return false;
    }
    static const zwlr_data_control_source_v1_listener listener { .send = &requested,
        .cancelled = &cancelled };
    auto* source = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(source, &listener, this);
    for (const auto& representation : item.representations()) {
        zwlr_data_control_source_v1_offer(source, representation.type.c_str());
    }
    if (item.promisesText()) {
        for (auto type : clipboardTextTypes) {
            if (item.find(std::string(type)) == nullptr) {
                zwlr_data_control_source_v1_offer(source, std::string(type).c_str());
            }
        }
    }
    // A source of ours the new one replaces is told so (cancelled) and destroyed then.
    owned_ = Owned { std::move(item), source };
    zwlr_data_control_device_v1_set_selection(device_, source);
    if (!connection_->roundtrip() || !owned_ || owned_->source != source) {
        waylandClipboardLog().error("clipboard: could not take the clipboard");
        return false;
    }
    return true;
}

std::optional<std::string> WaylandClipboard::text()
{
    for (auto type : clipboardTextTypes) {
        if (auto found = data(std::string(type))) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> WaylandClipboard::data(const std::string& type)
{
    connection_->dispatchPending();
    if (connection_->failed()) {
        return std::nullopt;
    }
    if (owned_) {
        auto representation = answer(type, ownRequestor());
        return representation ? std::optional(std::move(representation->data)) : std::nullopt;
    }
    if (selection_ == nullptr) {
        return std::nullopt;
    }
    const auto& types = offers_[selection_];
    if (std::find(types.begin(), types.end(), type) == types.end()) {
        return std::nullopt;
    }
    ownerUnresponsive_ = false;
    return receive(type);
}

void WaylandClipboard::offered(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    static const zwlr_data_control_offer_v1_listener listener { .offer = &offerType };
    static_cast<WaylandClipboard*>(data)->offers_[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &listener, data);
}

void WaylandClipboard::offerType(void* data, zwlr_data_control_offer_v1* offer, const char* type)
{
    auto& types = static_cast<WaylandClipboard*>(data)->offers_[offer];
    if (std::find(types.begin(), types.end(), type) == types.end()) {
        types.emplace_back(type);
    }
}

void WaylandClipboard::selected(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    static_cast<WaylandClipboard*>(data)->select(offer);
}

void WaylandClipboard::select(zwlr_data_control_offer_v1* offer)
{
    if (selection_ != nullptr && selection_ != offer) {
        offers_.erase(selection_);
        zwlr_data_control_offer_v1_destroy(selection_);
    }
    selection_ = offer;
    ++changeCount_;
}

void WaylandClipboard::finished(void* data, zwlr_data_control_device_v1* device)
{
    // The seat went away: the device is dead, and the clipboard can no longer be written.
    auto* self = static_cast<WaylandClipboard*>(data);
    zwlr_data_control_device_v1_destroy(device);
    self->device_ = nullptr;
    waylandClipboardLog().error("clipboard: the compositor withdrew the clipboard");
}

void WaylandClipboard::requested(
    void* data, zwlr_data_control_source_v1* source, const char* type, std::int32_t fd)
{
    auto* self = static_cast<WaylandClipboard*>(data);
    std::optional<ClipboardRepresentation> representation;
    if (self->owned_ && self->owned_->source == source) {
        representation = self->answer(type, ClipboardRequestor {});
    }
    self->sweepWriters();
    self->writers_.push_back(
        std::make_unique<PipeWriter>(fd, representation ? std::move(representation->data) : std::string()));
}

void WaylandClipboard::cancelled(void* data, zwlr_data_control_source_v1* source)
{
    auto* self = static_cast<WaylandClipboard*>(data);
    if (self->owned_ && self->owned_->source == source) {
        self->owned_.reset();
    }
    zwlr_data_control_source_v1_destroy(source);
}

std::optional<ClipboardRepresentation> WaylandClipboard::answer(
    const std::string& type, const ClipboardRequestor& requestor)
{
    const ClipboardItem& item = owned_->item;
    if (const ClipboardRepresentation* representation = item.find(type)) {
        return *representation;
    }
    if (item.promisesText() && isTextType(type)) {
        return ClipboardRepresentation { type, item.textProvider()(requestor), {}, 8 };
    }
    return std::nullopt;
}

std::optional<std::string> WaylandClipboard::receive(const std::string& type)
{
    if (ownerUnresponsive_) {
        return std::nullopt;
    }
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    zwlr_data_control_offer_v1_receive(selection_, type.c_str(), pipe[1]);
    connection_->flush();
    close(pipe[1]);
    auto bytes = readPipe(pipe[0], ownerPatience);
    if (!bytes) {
        ownerUnresponsive_ = true;
        waylandClipboardLog().error("clipboard: the owner did not hand over {}", type);
    }
    return bytes;
}

ClipboardRequestor WaylandClipboard::ownRequestor() const
{
    return { 0, static_cast<std::int32_t>(getpid()) };
}

void WaylandClipboard::dropOwned()
{
    if (owned_) {
        zwlr_data_control_source_v1_destroy(owned_->source);
        owned_.reset();
    }
}

void WaylandClipboard::sweepWriters()
{
    std::erase_if(writers_, [](const auto& writer) { return writer->done(); });
}

} // namespace tessary::platform
