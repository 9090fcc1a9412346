#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tessary {

// What a delivery reports, always on the main thread: progress, then at most one terminal event.
struct ModelDeliveryEvent {
    struct Progress {
        std::int64_t written = 0;
        // As the transport knows it; 0 or negative when unknown.
        std::int64_t expected = 0;
        bool operator==(const Progress&) const = default;
    };
    // The whole body lies in `file`, which now belongs to the receiver; an HTTP error status too.
    struct Finished {
        std::filesystem::path file;
        int status = 0;
        bool operator==(const Finished&) const = default;
    };
    // Ended without a file; `resumeData` lets a single stream continue.
    struct Failed {
        std::string message;
        std::optional<std::string> resumeData;
        bool operator==(const Failed&) const = default;
    };

    std::variant<Progress, Finished, Failed> value;

    bool isTerminal() const { return !std::holds_alternative<Progress>(value); }
};

using ModelDeliveryEventHandler = std::function<void(ModelDeliveryEvent)>;

} // namespace tessary
