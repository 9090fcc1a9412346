#include "Platform/Autostart/DesktopExec.h"

#include <algorithm>

namespace tessary::platform::DesktopExec {

namespace {

constexpr std::string_view reservedExecCharacters = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view escapedInQuotes = "\"`$\\";

bool isControlCharacter(char character)
{
    auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7f;
}

} // namespace

std::optional<std::string> quotedArgument(std::string_view argument)
{
    if (std::any_of(argument.begin(), argument.end(), isControlCharacter)) {
        return std::nullopt;
    }
    bool needsQuotes
        = argument.empty() || argument.find_first_of(reservedExecCharacters) != std::string_view::npos;
    std::string result;
    if (needsQuotes) {
        result += '"';
    }
    for (char character : argument) {
        if (character == '%') {
            result += "%%";
            continue;
        }
        if (needsQuotes && escapedInQuotes.find(character) != std::string_view::npos) {
            result += '\\';
        }
        result += character;
    }
    if (needsQuotes) {
        result += '"';
    }
    return result;
}

std::string escapedValue(std::string_view value)
{
    std::string result;
    for (char character : value) {
        switch (character) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += character;
        }
    }
    if (!result.empty() && result.front() == ' ') {
        result.replace(0, 1, "\\s");
    }
    return result;
}

std::string unescapedValue(std::string_view value)
{
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '\\' || index + 1 == value.size()) {
            result += value[index];
            continue;
        }
        switch (value[++index]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += '\\';
            result += value[index];
        }
    }
    return result;
}

std::optional<std::vector<std::string>> arguments(std::string_view exec)
{
    std::vector<std::string> result;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t index = 0; index < exec.size(); ++index) {
        char character = exec[index];
        if (quoted) {
            if (character == '"') {
                quoted = false;
            } else if (character == '\\') {
                if (index + 1 == exec.size()) {
                    return std::nullopt;
                }
                current += exec[++index];
            } else {
                current += character;
            }
            continue;
        }
        if (character == ' ' || character == '\t') {
            if (inArgument) {
                result.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (character == '"') {
            quoted = true;
        } else {
            current += character;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        result.push_back(std::move(current));
    }
    for (auto& argument : result) {
        std::string collapsed;
        for (std::size_t index = 0; index < argument.size(); ++index) {
            collapsed += argument[index];
            if (argument[index] == '%' && index + 1 < argument.size() && argument[index + 1] == '%') {
                ++index;
            }
        }
        argument = std::move(collapsed);
    }
    return result;
}

} // namespace tessary::platform::DesktopExec
