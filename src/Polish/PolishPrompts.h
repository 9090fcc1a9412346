#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The system prompt of each prompt mode for an installed tier folder.
namespace PolishPrompts {

inline constexpr std::string_view generalMode = "general";
inline constexpr std::string_view casualMode = "casual";
inline constexpr std::string_view formalMode = "formal";
inline constexpr std::string_view selectionPolishMode = "selectionPolish";

// The file of a tier folder that maps each dictation mode to its trained system prompt.
inline constexpr std::string_view fileName = "system-prompts.json";

// SHA-256 (lower-case hexadecimal) of the trained general prompt that the built-in general prompt stands for.
// Until the maker names its trained text, this is the digest of the built-in general prompt itself.
inline constexpr std::string_view expectedGeneralDigest
    = "53573bec70cb9853ab4a5d7280b7f3479c21343123fd06da2a8e85f971384ce4";

// Every prompt mode, in the order their prefixes are prepared: general, casual, formal, selectionPolish.
const std::vector<std::string>& preparedModes();

// The system prompt of `mode` for the tier in `directory`, non-empty and trimmed. "selectionPolish" gives the
// built-in selection prompt without touching the disk. Other modes read `system-prompts.json` afresh on every
// call; a general prompt whose digest is `expectedDigest` gives the built-in general prompt.
// Throws PromptFileError when the file cannot be read or decoded, and MLXPolishEngineError::loadFailed when
// the mode has no prompt or a blank one.
std::string resolve(std::string_view mode, const std::filesystem::path& directory,
    std::string_view expectedDigest = expectedGeneralDigest);

} // namespace PolishPrompts

} // namespace tessary
