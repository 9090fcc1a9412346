#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tessary {

// A tier's prompt file could not be read, or is not a JSON object of strings. The message names the file.
class PromptFileError : public std::runtime_error {
public:
    enum class Case { unreadable, undecodable };

    static PromptFileError unreadable(const std::filesystem::path& file, const std::string& reason);
    static PromptFileError undecodable(const std::filesystem::path& file, const std::string& reason);

    Case errorCase() const { return case_; }
    const std::filesystem::path& file() const { return file_; }
    std::string message() const { return what(); }

private:
    PromptFileError(Case errorCase, std::filesystem::path file, const std::string& message);

    Case case_;
    std::filesystem::path file_;
};

} // namespace tessary
