#pragma once

#include "Delivery/SpeechModelStatus.h"
#include "Maker/RemoteManifest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

// What the speech model card shows for the speech model's status: its status line and which trailing
// control, with the titles and buttons it offers.
struct SpeechCardPlan {
    enum class Control { active, working, notInstalled, offer };

    struct Inputs {
        SpeechModelStatus::Phase phase;
        bool isPaused = false;
        // A start or a fallback download is registered.
        bool canStart = false;
        const std::optional<RemoteManifest>* remote = nullptr;
        bool useGGUFPrototype = false;
        // The bytes of an interrupted download on disk; asked only when they decide the Cancel button.
        std::function<std::int64_t()> partialBytes;
        // The installed model's own bytes on disk, shown instead of the package's once it is ready.
        std::optional<std::int64_t> installedBytes;
        // The model that runs is the embedded recogniser, which the served model can replace.
        bool runsEmbedded = false;
    };

    std::string status;
    Control control = Control::offer;
    bool badgeActive = false;
    double fraction = 0; // working
    std::string caption; // working
    bool pauseEnabled = true; // working
    std::string mainTitle; // offer: "Resume", "Retry", "Download" or "Download Parakeet"
    bool offersReport = false; // offer
    bool offersCancel = false; // offer
    std::string failureMessage; // offer, when failed

    static SpeechCardPlan of(const Inputs& inputs);

    friend bool operator==(const SpeechCardPlan&, const SpeechCardPlan&) = default;
};

} // namespace tessary
