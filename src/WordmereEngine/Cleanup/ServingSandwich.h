#pragma once

#include "WordmereEngine/Cleanup/GenerateFunction.h"
#include "WordmereEngine/Cleanup/GuardResult.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"
#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordmere {

// Cleans dictated text with the caller's language model between the pipeline's deterministic passes: the
// pre-pass, the ChatML prompt and budget, the model's answer cut out of reasoning blocks and turn markers,
// the output guards and the post-pass. Whenever the model throws or the guards reject its answer, the caller
// gets the deterministic result. A text that holds turn markers or reasoning tags of its own is never sent to
// the model, so that dictated text cannot open turns of the prompt.
//
// The style is replaced by the category's effective style; an absent language is detected from the raw text,
// an empty one is used as it is. The generation function is called synchronously, one call at a time, never
// retried and not kept; everything it throws is discarded. Holds no mutable state: any number of threads may
// share one sandwich.
class ServingSandwich {
public:
    explicit ServingSandwich(WordmerePipeline pipeline);

    const WordmerePipeline& pipeline() const { return pipeline_; }

    // The full sandwich; above 1,800 words the text goes to the model in chunks of up to 1,100 words.
    std::string run(std::string_view raw, TextCategory category, TextStyle style, CleanupLevel cleanup,
        const std::optional<std::string>& lang, const GenerateFunction& generate) const;
    // The model alone, on the raw text; the raw text when the model fails. The language is ignored.
    std::string runPure(std::string_view raw, TextCategory category, TextStyle style, CleanupLevel cleanup,
        const std::optional<std::string>& lang, const GenerateFunction& generate) const;
    // The style-only contract in chunks of up to 105 words; each failed chunk comes back as given. The
    // cleanup level and the language are ignored.
    std::string runModelA(std::string_view raw, TextCategory category, TextStyle style, CleanupLevel cleanup,
        const std::optional<std::string>& lang, const GenerateFunction& generate) const;
    // The deterministic passes alone. The cleanup level is ignored.
    std::string runDeterministic(std::string_view raw, TextCategory category, TextStyle style,
        CleanupLevel cleanup, const std::optional<std::string>& lang) const;

    // Whether the guards' tags hold a fallback tag.
    static bool didFallBack(const std::vector<std::string>& tags);
    // The text after the last closing reasoning tag and before an unclosed opening one, trimmed.
    static std::string stripThinkBlock(std::string_view text);
    // The text without a leading «assistant:», «system,» or «user » label that the raw input did not dictate.
    static std::string stripLeakedRolePrefix(std::string_view text, std::string_view raw);
    // Runaway output (far longer than the input, or long and unfinished) or a block of up to four words
    // said three times in a row.
    static bool isDegenerate(std::string_view input, std::string_view output);
    // Whether a user text holds a ChatML turn marker or a reasoning tag.
    static bool holdsPromptMarkup(std::string_view userText);

private:
    std::string runChunked(std::string_view raw, TextCategory category, TextStyle style, CleanupLevel cleanup,
        const std::string& lang, const GenerateFunction& generate) const;
    // One guarded model pass on a pre-processed text; nothing when the model threw or the text was not sent.
    std::optional<GuardResult> onePass(const std::string& pre, TextCategory category, TextStyle style,
        CleanupLevel cleanup, const std::string& lang, const GenerateFunction& generate) const;
    // The deterministic result, or the post-pass of an accepted model answer, for one text.
    std::string sandwiched(std::string_view raw, TextCategory category, TextStyle style, CleanupLevel cleanup,
        const std::string& lang, const GenerateFunction& generate) const;
    static std::string runModelAChunk(
        const std::string& chunk, TextStyle style, std::int32_t budget, const GenerateFunction& generate);

    WordmerePipeline pipeline_;
};

} // namespace wordmere
