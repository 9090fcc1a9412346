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
        std::u16string text(bytes.size(), u'\0');
        std::transform(bytes.begin(), bytes.end(), text.begin(),
            [](char byte) { return char16_t(static_cast<unsigned char>(byte)); });
        return icu::UnicodeString(text.data(), std::int32_t(text.size()));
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

// Every entry's UTF-8 bytes, one after another, and where each begins and how long it is.
class WordPool {
public:
    void add(const icu::UnicodeString& word)
    {
        const std::size_t start = bytes_.size();
        word.toUTF8String(bytes_);
        spans_.push_back({ start, bytes_.size() - start });
    }

    // The distinct words in byte order.
    std::vector<std::string_view> sortedWords() const
    {
        std::vector<std::string_view> words;
        words.reserve(spans_.size());
        for (const Span& span : spans_) {
            words.push_back(std::string_view(bytes_).substr(span.start, span.length));
        }
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        return words;
    }

private:
    struct Span {
        std::size_t start;
        std::size_t length;
    };

    std::string bytes_;
    std::vector<Span> spans_;
};

void addEntry(const icu::UnicodeString& line, WordPool& words)
{
    icu::UnicodeString word = trimmed(line);
    word.toLower(icu::Locale::getRoot());
    if (word.isEmpty() || word.endsWith(u"'s")) {
        return;
    }
    words.add(word);
    const icu::UnicodeString folded = wordmere::AccentFold::fold(word);
    if (folded != word) {
        words.add(folded);
    }
}

void addEntries(const icu::UnicodeString& text, WordPool& words)
{
    std::int32_t lineStart = 0;
    for (std::int32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || isLineBreak(text.charAt(i))) {
            addEntry(icu::UnicodeString(text, lineStart, i - lineStart), words);
            lineStart = i + 1;
        }
    }
}

bool writeList(const std::filesystem::path& output, const std::vector<std::string_view>& words)
{
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    const std::filesystem::path partial = output.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        for (const std::string_view word : words) {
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
    WordPool words;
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
    if (!writeList(argv[1], words.sortedWords())) {
        std::cerr << "word lists: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
