#include "Platform/Crypto/Sha256.h"
#include "Polish/MLXPolishEngineError.h"
#include "Polish/PolishBuiltInPrompts.h"
#include "Polish/PolishPrompts.h"
#include "Polish/PromptFileError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace tessary {
namespace {

std::string sha256Hex(std::string_view text)
{
    return platform::Sha256::hex(platform::Sha256::digest(text));
}

class PolishPromptsTest : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return std::filesystem::path(dir_.path().toStdString()); }

    void writePrompts(const std::string& content) const
    {
        std::ofstream(folder() / "system-prompts.json", std::ios::binary) << content;
    }

    QTemporaryDir dir_;
};

TEST_F(PolishPromptsTest, BuiltInPromptsArePinned)
{
    EXPECT_EQ(PolishBuiltInPrompts::selection().size(), 1141u);
    EXPECT_EQ(PolishBuiltInPrompts::general().size(), 4520u);
    EXPECT_EQ(sha256Hex(PolishBuiltInPrompts::selection()),
        "1dd5d1bd1b012f326ee3cdeb28cbcb1b900a476598f3a303e540e299aa08ce94");
    EXPECT_EQ(sha256Hex(PolishBuiltInPrompts::general()),
        "53573bec70cb9853ab4a5d7280b7f3479c21343123fd06da2a8e85f971384ce4");
    EXPECT_EQ(PolishPrompts::expectedGeneralDigest, sha256Hex(PolishBuiltInPrompts::general()));
    EXPECT_EQ(PolishBuiltInPrompts::selection().find('\n'), std::string_view::npos);
}

TEST_F(PolishPromptsTest, GeneralPromptEndsInTheUnitTableOnOneLine)
{
    auto general = PolishBuiltInPrompts::general();
    auto table = general.substr(general.rfind("\n\n") + 2);
    ASSERT_EQ(table.rfind("Measurement symbols: {", 0), 0u);
    EXPECT_EQ(table.find('\n'), std::string_view::npos);
    EXPECT_EQ(table.back(), '}');
    EXPECT_NE(
        table.find("\"cubic centimeter\": \"cm³\", \"cubic centimeters\": \"cm³\""), std::string_view::npos);
    EXPECT_NE(table.find("\"watt\": \"W\", \"watts\": \"W\"}"), std::string_view::npos);
}

TEST_F(PolishPromptsTest, PreparedModesInOrder)
{
    EXPECT_EQ(PolishPrompts::preparedModes(),
        (std::vector<std::string> { "general", "casual", "formal", "selectionPolish" }));
}

std::string promptFile(const std::string& prompt, const std::string& mode = "general")
{
    return nlohmann::json { { mode, prompt } }.dump();
}

enum class Outcome { prompt, missingPrompt, unreadable, undecodable };

TEST_F(PolishPromptsTest, ResolvesEachModeFromTheTierFile)
{
    const std::string general = std::string(PolishBuiltInPrompts::general());
    std::string changed = general;
    changed[10] = changed[10] == 'x' ? 'y' : 'x';
    const std::string selection = std::string(PolishBuiltInPrompts::selection());
    const std::string trio = R"({"general": "G", "casual": " C ", "formal": "\n  Be formal.\t\n"})";

    struct Case {
        const char* name;
        std::optional<std::string> file; // none: the tier folder does not exist
        std::string mode;
        Outcome outcome;
        std::string expected; // the prompt, or the mode named by the missing-prompt error
    };
    const Case cases[] = {
        { "selection without a folder", std::nullopt, "selectionPolish", Outcome::prompt, selection },
        { "selection ignores the file's entry", R"({"selectionPolish": "mine"})", "selectionPolish",
            Outcome::prompt, selection },
        { "numeric value spares selection", R"({"n": 1})", "selectionPolish", Outcome::prompt, selection },
        { "formal trimmed", trio, "formal", Outcome::prompt, "Be formal." },
        { "casual trimmed", trio, "casual", Outcome::prompt, "C" },
        { "other keys ignored", R"({"general": "G", "notes": "x"})", "general", Outcome::prompt, "G" },
        { "mode named as given", trio, "Formal", Outcome::missingPrompt, "Formal" },
        { "mode absent", R"({"general": "G"})", "casual", Outcome::missingPrompt, "casual" },
        { "blank general", R"({"general": " \n\t\u3000\u2028 "})", "general", Outcome::missingPrompt,
            "general" },
        { "digest match inside white space", promptFile("  \n" + general + "\n\t"), "general",
            Outcome::prompt, general },
        { "digest match of the trimmed text", promptFile(general), "general", Outcome::prompt, general },
        { "one character changed", promptFile(" " + changed), "general", Outcome::prompt, changed },
        { "numeric value fails general", R"({"general": "G", "n": 1})", "general", Outcome::undecodable, "" },
        { "numeric value fails casual", R"({"casual": "C", "n": 1})", "casual", Outcome::undecodable, "" },
        { "numeric value fails formal", R"({"formal": "F", "n": 1})", "formal", Outcome::undecodable, "" },
        { "not an object", R"(["general"])", "general", Outcome::undecodable, "" },
        { "malformed", R"({"general": )", "general", Outcome::undecodable, "" },
        { "no folder", std::nullopt, "general", Outcome::unreadable, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto tier = std::filesystem::path(dir.path().toStdString()) / "tier";
        auto file = tier / "system-prompts.json";
        if (c.file) {
            std::filesystem::create_directory(tier);
            std::ofstream(file, std::ios::binary) << *c.file;
        }
        try {
            auto prompt = PolishPrompts::resolve(c.mode, tier);
            EXPECT_EQ(c.outcome, Outcome::prompt);
            EXPECT_EQ(prompt, c.expected);
        } catch (const MLXPolishEngineError& error) {
            EXPECT_EQ(c.outcome, Outcome::missingPrompt);
            EXPECT_EQ(error.errorCase(), MLXPolishEngineError::Case::loadFailed);
            EXPECT_EQ(error.message(), "Cleanup model load failed: Missing trained prompt for " + c.expected);
        } catch (const PromptFileError& error) {
            EXPECT_EQ(c.outcome,
                error.errorCase() == PromptFileError::Case::unreadable ? Outcome::unreadable
                                                                       : Outcome::undecodable);
            EXPECT_EQ(error.file(), file);
            EXPECT_NE(error.message().find(file.string()), std::string::npos) << error.message();
        }
    }
}

TEST_F(PolishPromptsTest, AFolderInPlaceOfTheFileIsUnreadable)
{
    std::filesystem::create_directory(folder() / "system-prompts.json");
    try {
        PolishPrompts::resolve("general", folder());
        ADD_FAILURE() << "resolved";
    } catch (const PromptFileError& error) {
        EXPECT_EQ(error.errorCase(), PromptFileError::Case::unreadable);
    }
}

TEST_F(PolishPromptsTest, ReadsTheFileAfreshOnEveryCall)
{
    writePrompts(R"({"casual": "first"})");
    EXPECT_EQ(PolishPrompts::resolve("casual", folder()), "first");
    writePrompts(R"({"casual": "second"})");
    EXPECT_EQ(PolishPrompts::resolve("casual", folder()), "second");
}

TEST_F(PolishPromptsTest, TheExpectedDigestCanBeReplaced)
{
    writePrompts(promptFile("  trained general prompt\n"));
    auto digest = sha256Hex("trained general prompt");
    EXPECT_EQ(PolishPrompts::resolve("general", folder(), digest), PolishBuiltInPrompts::general());
    EXPECT_EQ(PolishPrompts::resolve("general", folder()), "trained general prompt");
}

} // namespace
} // namespace tessary
