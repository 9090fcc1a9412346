#pragma once

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Clipboard/ClipboardRequestor.h"
#include "Platform/Wayland/PipeWriter.h"
#include "Platform/Wayland/WaylandConnection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace tessary::platform {

// The Wayland compositor's clipboard through the wlroots data-control protocol, over a connection of our own,
// so that it is read and written whichever window has the focus. Every selection the compositor reports is
// counted as a change; our content is served from the main loop through the pipes readers hand us. The
// protocol names no reader, so requestors other than ourselves are unknown. Reads wait for the owner a
// bounded time for each piece of data. Once the compositor connection failed, the clipboard reads as empty
// and cannot be written.
class WaylandClipboard final : public Clipboard {
public:
    // None when no compositor answers or it offers no data-control or no seat.
    static std::unique_ptr<WaylandClipboard> open(const std::string& display = {});
    ~WaylandClipboard() override;

    std::int64_t changeCount() override;
    ClipboardSnapshot snapshot() override;
    std::int64_t clear() override;
    bool write(ClipboardItem item) override;
    std::optional<std::string> text() override;
    std::optional<std::string> data(const std::string& type) override;
    bool namesRequestors() const override { return false; }

private:
    struct Owned {
        ClipboardItem item;
        zwlr_data_control_source_v1* source;
    };

    WaylandClipboard(std::unique_ptr<WaylandConnection> connection, zwlr_data_control_manager_v1* manager);

    static void offered(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void selected(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void finished(void* data, zwlr_data_control_device_v1* device);
    static void offerType(void* data, zwlr_data_control_offer_v1* offer, const char* type);
    static void requested(void* data, zwlr_data_control_source_v1* source, const char* type, std::int32_t fd);
    static void cancelled(void* data, zwlr_data_control_source_v1* source);

    void select(zwlr_data_control_offer_v1* offer);
    std::optional<ClipboardRepresentation> answer(
        const std::string& type, const ClipboardRequestor& requestor);
    std::optional<std::string> receive(const std::string& type);
    ClipboardRequestor ownRequestor() const;
    void dropOwned();
    void sweepWriters();

    std::unique_ptr<WaylandConnection> connection_;
    zwlr_data_control_manager_v1* manager_;
    zwlr_data_control_device_v1* device_ = nullptr;
    // The types each offer announced, until it is selected or dropped.
    std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> offers_;
    zwlr_data_control_offer_v1* selection_ = nullptr;
    std::int64_t changeCount_ = 0;
    std::optional<Owned> owned_;
    std::vector<std::unique_ptr<PipeWriter>> writers_;
    // Set when an owner stopped answering during the current read, so the rest of it is not waited for.
    bool ownerUnresponsive_ = false;
};

} // namespace tessary::platform
