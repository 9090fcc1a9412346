#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wordmere::NumwordsML {

// The languages that have number words, in the order their tables are built.
inline constexpr std::array<std::string_view, 5> numberLanguages { "sv", "de", "es", "fr", "pt" };

// One value per language, made for all the number languages at once when the table is built; a language for
// which `make` gives nothing has no entry. Held as a function-local static, it is built once, safely under
// concurrent first use, and only read afterwards.
template <typename Value> class LanguageTable {
public:
    template <typename Make> explicit LanguageTable(Make make)
    {
        for (std::string_view lang : numberLanguages) {
            if (std::optional<Value> value = make(lang)) {
                values_.emplace(std::string(lang), std::move(*value));
            }
        }
    }

    // nullptr for a language without an entry.
    const Value* find(std::string_view lang) const
    {
        const auto found = values_.find(lang);
        return found == values_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace wordmere::NumwordsML
