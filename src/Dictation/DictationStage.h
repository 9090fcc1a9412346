#pragma once

#include <string>
#include <utility>

namespace tessary {

// The dictation coordinator's progress for the pill: three message stages with texts and eight progress
// stages without.
struct DictationStage {
    enum class Kind {
        notice,
        info,
        copyOffer,
        recordingWarmup,
        recordingReady,
        transcribing,
        warming,
        polishing,
        polishingSelection,
        done,
        failed,
    };

    Kind kind = Kind::done;
    // The short text of `notice` and `info`, the offered text of `copyOffer`.
    std::string text;
    // The heading of `copyOffer`.
    std::string heading;

    // A short failure or refusal text.
    static DictationStage notice(std::string text) { return { Kind::notice, std::move(text), {} }; }
    // A short neutral text.
    static DictationStage info(std::string text) { return { Kind::info, std::move(text), {} }; }
    // A text that could not be delivered, offered for copying under the heading.
    static DictationStage copyOffer(std::string text, std::string heading)
    {
        return { Kind::copyOffer, std::move(text), std::move(heading) };
    }
    static DictationStage recordingWarmup() { return { Kind::recordingWarmup, {}, {} }; }
    static DictationStage recordingReady() { return { Kind::recordingReady, {}, {} }; }
    static DictationStage transcribing() { return { Kind::transcribing, {}, {} }; }
    static DictationStage warming() { return { Kind::warming, {}, {} }; }
    static DictationStage polishing() { return { Kind::polishing, {}, {} }; }
    static DictationStage polishingSelection() { return { Kind::polishingSelection, {}, {} }; }
    static DictationStage done() { return { Kind::done, {}, {} }; }
    static DictationStage failed() { return { Kind::failed, {}, {} }; }

    // True for `notice`, `info` and `copyOffer`.
    bool isMessage() const { return kind == Kind::notice || kind == Kind::info || kind == Kind::copyOffer; }

    bool operator==(const DictationStage&) const = default;
};

} // namespace tessary
