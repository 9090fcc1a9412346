#pragma once

#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wordmere {

// The engine's deterministic passes around the language model, holding the user's vocabulary words. A text
// is English exactly when its language code is "en"; any other code, an empty one included, takes the
// multilingual number passes. Pure and safe to share between threads.
class WordmerePipeline {
public:
    explicit WordmerePipeline(std::vector<std::string> vocabulary)
        : vocabulary_(std::move(vocabulary))
    {
    }

    const std::vector<std::string>& vocabulary() const { return vocabulary_; }

    // Before the model: denoise, the vocabulary, spoken commands, spelled-out words and, with predigit, the
    // number words. The category does not change the result.
    std::string preProcess(
        std::string_view text, TextCategory category, bool predigit, std::string_view lang) const;
    // After the model: dashes, numbers, casing, the e-mail layout and the style, used as given.
    std::string postProcess(
        std::string_view text, TextCategory category, TextStyle style, std::string_view lang) const;
    // Both passes without a model, the pre-pass with predigit.
    std::string deterministicOnly(
        std::string_view text, TextCategory category, TextStyle style, std::string_view lang) const;

    // The mode string that the category gives the passes that vary by kind of text.
    static std::string_view mode(TextCategory category);

private:
    std::vector<std::string> vocabulary_;
};

} // namespace wordmere
