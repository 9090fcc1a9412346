#include "Polish/PolishPrompts.h"

#include "Foundation/Strings.h"
#include "Platform/Crypto/Sha256.h"
#include "Polish/MLXPolishEngineError.h"
#include "Polish/PolishBuiltInPrompts.h"
#include "Polish/PromptFileError.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace tessary::PolishPrompts {

namespace {

std::string readPromptFile(const std::filesystem::path& file)
{
    std::error_code code;
    if (std::filesystem::is_directory(file, code)) {
        throw PromptFileError::unreadable(file, std::strerror(EISDIR));
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw PromptFileError::unreadable(file, std::strerror(errno));
    }
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        throw PromptFileError::unreadable(file, std::strerror(errno));
    }
    return content;
}

std::map<std::string, std::string> decodePromptFile(
    const std::filesystem::path& file, const std::string& content)
{
    try {
        return nlohmann::json::parse(content).get<std::map<std::string, std::string>>();
    } catch (const nlohmann::json::exception& error) {
        throw PromptFileError::undecodable(file, error.what());
    }
}

} // namespace

const std::vector<std::string>& preparedModes()
{
    static const std::vector<std::string> modes { std::string(generalMode), std::string(casualMode),
        std::string(formalMode), std::string(selectionPolishMode) };
    return modes;
}

std::string resolve(
    std::string_view mode, const std::filesystem::path& directory, std::string_view expectedDigest)
{
    if (mode == selectionPolishMode) {
        return std::string(PolishBuiltInPrompts::selection());
    }
    auto file = directory / fileName;
    auto prompts = decodePromptFile(file, readPromptFile(file));
    auto found = prompts.find(std::string(mode));
    auto prompt = found == prompts.end() ? std::string() : trimmed(found->second);
    if (prompt.empty()) {
        throw MLXPolishEngineError::loadFailed("Missing trained prompt for " + std::string(mode));
    }
    if (mode == generalMode && platform::Sha256::hex(platform::Sha256::digest(prompt)) == expectedDigest) {
        return std::string(PolishBuiltInPrompts::general());
    }
    return prompt;
}

} // namespace tessary::PolishPrompts
