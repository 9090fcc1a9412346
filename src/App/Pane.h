#pragma once

#include "App/RawValueEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

class WMIcon;

// The pages of the main window, in sidebar order. The text of a page is its case name; it is not stored.
enum class Pane {
    home,
    dictation,
    models,
    transcribe,
    vocabulary,
    replacements,
    history,
    style,
    apps,
    advanced,
    updates,
    reportBug
};

template <> struct RawValues<Pane> {
    static constexpr std::array<std::pair<Pane, std::string_view>, 12> cases { {
        { Pane::home, "home" },
        { Pane::dictation, "dictation" },
        { Pane::models, "models" },
        { Pane::transcribe, "transcribe" },
        { Pane::vocabulary, "vocabulary" },
        { Pane::replacements, "replacements" },
        { Pane::history, "history" },
        { Pane::style, "style" },
        { Pane::apps, "apps" },
        { Pane::advanced, "advanced" },
        { Pane::updates, "updates" },
        { Pane::reportBug, "reportBug" },
    } };
};

// The English page title; it is also the key of its translations.
std::string_view title(Pane pane);
// The icon drawn for the page in the sidebar.
const WMIcon& icon(Pane pane);

} // namespace tessary
