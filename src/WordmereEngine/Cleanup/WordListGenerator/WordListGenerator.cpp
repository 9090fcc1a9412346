// Builds one of the engine's word lists from Debian word-list files: every entry trimmed and lower-cased,
// its accent-folded spelling added beside it, possessives («Smith's») dropped, the whole deduplicated,
// sorted by bytes and written as UTF-8, one word per line.
//
// Usage: wordmere_wordlist_generator OUTPUT SOURCE...
// where each SOURCE is ENCODING:PACKAGE:PATH, ENCODING being "utf-8" or "iso-8859-1". A source that cannot
// be read or decoded fails the run, naming the file and the package that provides it.
#include "WordmereEngine/Cleanup/AccentFold.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Source {
    std::string encoding;
    std::string package;
    std::string path;
};

std::optional<Source> parseSource(std::string_view argument)
{
    const std::size_t first = argument.find(':');
    const std::size_t second = first == std::string_view::npos ? first : argument.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    return Source { std::string(argument.substr(0, first)),
        std::string(argument.substr(first + 1, second - first - 1)),
        std::string(argument.substr(second + 1)) };
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

// The file's text, or nothing when its bytes are not text in the encoding.
std::optional<icu::UnicodeString> decode(const std::string& bytes, const std::string& encoding)
{
    if (encoding == "iso-8859-1") {
        icu::UnicodeString text;
        for (const char byte : bytes) {
            text.append(char16_t(static_cast<unsigned char>(byte)));
        }
        return text;
    }
    if (encoding != "utf-8") {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), std::int32_t(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    return icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), std::int32_t(bytes.size())));
}

bool isLineBreak(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

icu::UnicodeString trimmed(const icu::UnicodeString& line)
{
    std::int32_t start = 0;
    std::int32_t end = line.length();
    while (start < end && u_isUWhiteSpace(line.char32At(start))) {
        start = line.moveIndex32(start, 1);
    }
    while (end > start && u_isUWhiteSpace(line.char32At(line.moveIndex32(end, -1)))) {
        end = line.moveIndex32(end, -1);
    }
    return icu::UnicodeString(line, start, end - start);
}

void addEntry(const icu::UnicodeString& line, std::vector<std::string>& words)
{
    icu::UnicodeString word = trimmed(line);
    word.toLower(icu::Locale::getRoot());
    if (word.isEmpty() || word.endsWith(u"'s")) {
        return;
    }
    std::string utf8;
    word.toUTF8String(utf8);
    words.push_back(std::move(utf8));
    const icu::UnicodeString folded = wordmere::AccentFold::fold(word);
    if (folded != word) {
        std::string foldedUtf8;
        folded.toUTF8String(foldedUtf8);
        words.push_back(std::move(foldedUtf8));
    }
}

void addEntries(const icu::UnicodeString& text, std::vector<std::string>& words)
{
    std::int32_t lineStart = 0;
    for (std::int32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || isLineBreak(text.charAt(i))) {
            addEntry(icu::UnicodeString(text, lineStart, i - lineStart), words);
            lineStart = i + 1;
        }
    }
}

bool writeList(const std::filesystem::path& output, const std::vector<std::string>& words)
{
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    const std::filesystem::path partial = output.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        for (const std::string& word : words) {
            file << word << '\n';
        }
        if (!file.flush()) {
            return false;
        }
    }
    std::filesystem::rename(partial, output, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: wordmere_wordlist_generator OUTPUT ENCODING:PACKAGE:PATH...\n";
        return 2;
    }
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) {
        const std::optional<Source> source = parseSource(argv[i]);
        if (!source) {
            std::cerr << "word lists: malformed source " << argv[i] << '\n';
            return 2;
        }
        const std::optional<std::string> bytes = readFile(source->path);
        if (!bytes) {
            std::cerr << "word lists: cannot read " << source->path << " (install the Debian package "
                      << source->package << ")\n";
            return 1;
        }
        const std::optional<icu::UnicodeString> text = decode(*bytes, source->encoding);
        if (!text) {
            std::cerr << "word lists: " << source->path << " (Debian package " << source->package
                      << ") is not " << source->encoding << " text\n";
            return 1;
        }
        addEntries(*text, words);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (!writeList(argv[1], words)) {
        std::cerr << "word lists: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
