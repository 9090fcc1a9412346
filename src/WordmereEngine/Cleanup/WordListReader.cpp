#include "WordmereEngine/Cleanup/WordListReader.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace wordmere::WordListReader {

namespace {

struct WordListFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file, or nothing when it cannot be opened or read to its end.
std::optional<std::string> wordListFileBytes(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size >= std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const std::unique_ptr<std::FILE, WordListFileCloser> stream(std::fopen(file.c_str(), "rb"));
    if (!stream) {
        return std::nullopt;
    }
    std::string bytes(std::size_t(size), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), stream.get()) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

WordListLoad loadLines(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return { {}, "no file " + file.string() };
    }
    std::optional<std::string> bytes = wordListFileBytes(file);
    if (!bytes) {
        return { {}, "cannot read " + file.string() };
    }
    std::optional<WordSet> words = WordSet::fromLines(std::move(*bytes));
    if (!words) {
        return { {}, file.string() + " is not valid UTF-8" };
    }
    return { std::move(*words), {} };
}

} // namespace wordmere::WordListReader
