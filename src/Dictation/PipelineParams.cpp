#include "Dictation/PipelineParams.h"

namespace tessary {

PipelineParams PipelineParams::forStyle(WritingStyle style)
{
    using wordmere::CleanupLevel;
    using wordmere::TextCategory;
    using wordmere::TextStyle;
    switch (style) {
    case WritingStyle::casual:
        return { TextCategory::personal, TextStyle::casual, CleanupLevel::light };
    case WritingStyle::formal:
        return { TextCategory::email, TextStyle::formal, CleanupLevel::medium };
    case WritingStyle::general:
        break;
    }
    return { TextCategory::other, TextStyle::formal, CleanupLevel::light };
}

std::string PipelineParams::promptMode() const
{
    if (style == wordmere::TextStyle::casual) {
        return "casual";
    }
    return category == wordmere::TextCategory::other ? "general" : "formal";
}

} // namespace tessary
