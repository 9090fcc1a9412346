#pragma once

#include <string>
#include <utility>

namespace tessary {

// The dictation coordinator's progress, as the pill receives it.
struct DictationStage {
    enum class Kind {
        // A short failure text of a few words.
        notice,
        // A short neutral note after a successful delivery.
        info,
        // A delivery failed and the text can be copied instead.
        copyOffer,
        // A start was accepted while the speech model or the polish tier is not ready.
        recordingWarmup,
        // Both warm-ups of a start succeeded while the same capture is still running.
        recordingReady,
        transcribing,
        // The polish service loads its model for this take.
        warming,
        polishing,
        polishingSelection,
        // The text reached the target.
        done,
        // The take or run ended without delivered text; also the first stage of every announced failure.
        failed,
    };

    Kind kind = Kind::failed;
    // notice and info: the short text; copyOffer: the text to copy.
    std::string text;
    // copyOffer: the heading above it.
    std::string heading;
    // copyOffer: the text was also added to History.
    bool savedInHistory = true;

    static DictationStage notice(std::string text) { return { Kind::notice, std::move(text), {} }; }
    static DictationStage info(std::string text) { return { Kind::info, std::move(text), {} }; }
    static DictationStage copyOffer(std::string text, std::string heading, bool savedInHistory = true)
    {
        return { Kind::copyOffer, std::move(text), std::move(heading), savedInHistory };
    }
    static DictationStage recordingWarmup() { return { Kind::recordingWarmup, {}, {} }; }
    static DictationStage recordingReady() { return { Kind::recordingReady, {}, {} }; }
    static DictationStage transcribing() { return { Kind::transcribing, {}, {} }; }
    static DictationStage warming() { return { Kind::warming, {}, {} }; }
    static DictationStage polishing() { return { Kind::polishing, {}, {} }; }
    static DictationStage polishingSelection() { return { Kind::polishingSelection, {}, {} }; }
    static DictationStage done() { return { Kind::done, {}, {} }; }
    static DictationStage failed() { return { Kind::failed, {}, {} }; }

    // True for the stages that carry a text: notice, info and copyOffer.
    bool isMessage() const { return kind == Kind::notice || kind == Kind::info || kind == Kind::copyOffer; }

    bool operator==(const DictationStage&) const = default;
};

} // namespace tessary
