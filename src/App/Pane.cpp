#include "App/Pane.h"

#include "App/WMIcon.h"

namespace tessary {

std::string_view title(Pane pane)
{
    switch (pane) {
    case Pane::home:
        return "Home";
    case Pane::dictation:
        return "Dictation";
    case Pane::models:
        return "Models";
    case Pane::transcribe:
        return "Transcribe";
    case Pane::vocabulary:
        return "Vocabulary";
    case Pane::replacements:
        return "Replacements";
    case Pane::history:
        return "History";
    case Pane::style:
        return "Style";
    case Pane::apps:
        return "By app";
    case Pane::advanced:
        return "Advanced";
    case Pane::updates:
        return "Updates";
    case Pane::reportBug:
        return "Report a bug";
    }
    return {};
}

const WMIcon& icon(Pane pane)
{
    switch (pane) {
    case Pane::home:
        return WMIcon::home();
    case Pane::dictation:
        return WMIcon::dictation();
    case Pane::models:
        return WMIcon::models();
    case Pane::transcribe:
        return WMIcon::transcribe();
    case Pane::vocabulary:
        return WMIcon::vocabulary();
    case Pane::replacements:
        return WMIcon::replacements();
    case Pane::history:
        return WMIcon::history();
    case Pane::style:
        return WMIcon::cleanup();
    case Pane::apps:
        return WMIcon::modes();
    case Pane::advanced:
        return WMIcon::advanced();
    case Pane::updates:
        return WMIcon::updates();
    case Pane::reportBug:
        return WMIcon::bug();
    }
    return WMIcon::home();
}

} // namespace tessary
