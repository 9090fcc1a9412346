#pragma once

#include <optional>
#include <string>

namespace tessary {

// How a delivery stopped when asked to: suspended (with the resume data its transport produced, if any), or
// its terminal event was already on its way to the main thread.
struct ModelDeliverySuspension {
    enum class Kind { suspended, terminalEventPending };

    Kind kind = Kind::suspended;
    std::optional<std::string> resumeData;

    static ModelDeliverySuspension suspended(std::optional<std::string> data = std::nullopt)
    {
        return { Kind::suspended, std::move(data) };
    }
    static ModelDeliverySuspension terminalEventPending()
    {
        return { Kind::terminalEventPending, std::nullopt };
    }

    bool operator==(const ModelDeliverySuspension&) const = default;
};

} // namespace tessary
