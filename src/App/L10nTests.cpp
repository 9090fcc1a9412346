#include "App/L10n.h"
#include "App/Pane.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tessary {
namespace {

struct Lookup {
    std::string key;
    std::string lang;
    std::string expected;

    friend void PrintTo(const Lookup& lookup, std::ostream* out)
    {
        *out << '"' << lookup.key << "\" in \"" << lookup.lang << '"';
    }
};

class L10nLookupTest : public ::testing::TestWithParam<Lookup> { };

TEST_P(L10nLookupTest, Translates)
{
    const auto& lookup = GetParam();
    EXPECT_EQ(L10n::t(lookup.key, lookup.lang), lookup.expected) << lookup.key << " / " << lookup.lang;
}

INSTANTIATE_TEST_SUITE_P(Labels, L10nLookupTest,
    ::testing::Values(Lookup { "Home", "Deutsch", "Start" }, Lookup { "Home", "English", "Home" },
        Lookup { "Home", "Svenska", "Hem" }, Lookup { "Home", "Français", "Accueil" },
        Lookup { "Home", "Español", "Inicio" }, Lookup { "Updates", "Deutsch", "Updates" },
        Lookup { "Report a bug", "Español", "Informar de un error" },
        Lookup { "Vocabulary", "Svenska", "Ordförråd" }, Lookup { "TUNE", "Français", "RÉGLAGES" },
        Lookup { "Insert method", "Français", "Méthode d\u2019insertion" },
        Lookup { "App language", "Français", "Langue de l\u2019app" },
        Lookup { "Existing recordings follow this window even when saving is off", "Français",
            "Les enregistrements existants suivent cette période même si l\u2019enregistrement est "
            "désactivé" },
        Lookup { "Show app in taskbar", "Deutsch", "App in der Taskleiste zeigen" },
        Lookup { "Forever", "Svenska", "För alltid" }, Lookup { "Home", "", "Home" },
        Lookup { "Home", "deutsch", "Home" }, Lookup { "Home", "Italiano", "Home" },
        Lookup { "Library", "Deutsch", "Library" }, Lookup { "LIBRARY", "Deutsch", "BIBLIOTHEK" },
        Lookup { "Home ", "Deutsch", "Home " }, Lookup { "Quit", "Svenska", "Quit" },
        Lookup { "", "Español", "" }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(L10nTableTest, ThirtySixLabelsInFourLanguages)
{
    ASSERT_EQ(L10n::table().size(), 36u);
    for (const auto& [key, translations] : L10n::table()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(translations.size(), 4u);
        for (const auto* lang : { "Svenska", "Deutsch", "Français", "Español" }) {
            EXPECT_TRUE(translations.count(lang)) << lang;
        }
    }
}

TEST(L10nTableTest, EveryPageTitleIsTranslated)
{
    for (auto pane : allCases<Pane>()) {
        EXPECT_TRUE(L10n::table().count(title(pane))) << title(pane);
    }
}

} // namespace
} // namespace tessary
