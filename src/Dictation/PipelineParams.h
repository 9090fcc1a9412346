#pragma once

#include "App/WritingStyle.h"
#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <optional>
#include <string>

namespace tessary {

// The engine parameters of a take, fixed by its writing style.
struct PipelineParams {
    wordmere::TextCategory category = wordmere::TextCategory::other;
    wordmere::TextStyle style = wordmere::TextStyle::formal;
    wordmere::CleanupLevel cleanup = wordmere::CleanupLevel::light;

    static PipelineParams forStyle(WritingStyle style);
    // The prompt mode whose prefix a take with these parameters uses: "casual" for the casual style,
    // "general" for the category other and "formal" otherwise.
    std::string promptMode() const;

    bool operator==(const PipelineParams&) const = default;
};

} // namespace tessary
