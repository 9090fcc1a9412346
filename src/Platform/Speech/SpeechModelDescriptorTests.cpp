#include "Platform/Speech/SpeechModelDescriptor.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

TEST(SpeechModelDescriptor, RoundTripsAndResolvesRelativePaths)
{
    SpeechModelDescriptor descriptor { "/models/am", "dict", std::nullopt, std::filesystem::path("g.gram") };
    auto parsed = SpeechModelDescriptor::parse(descriptor.serialized(), "/data/models");
    EXPECT_EQ(parsed.acousticModel, "/models/am");
    EXPECT_EQ(parsed.dictionary, "/data/models/dict");
    EXPECT_EQ(parsed.grammar, std::filesystem::path("/data/models/g.gram"));
    EXPECT_FALSE(parsed.languageModel);
}

TEST(SpeechModelDescriptor, RefusesIncompleteDocuments)
{
    const char* documents[] = {
        "",
        "[]",
        R"({"acousticModel": "a", "dictionary": "d", "languageModel": "l"})",
        R"({"recogniser": "other", "acousticModel": "a", "dictionary": "d", "languageModel": "l"})",
        R"({"recogniser": "pocketsphinx", "dictionary": "d", "languageModel": "l"})",
        R"({"recogniser": "pocketsphinx", "acousticModel": "a", "dictionary": "d"})",
        R"({"recogniser": "pocketsphinx", "acousticModel": 5, "dictionary": "d", "languageModel": "l"})",
        R"({"recogniser": "pocketsphinx", "acousticModel": "", "dictionary": "d", "languageModel": "l"})",
    };
    for (auto document : documents) {
        EXPECT_THROW(SpeechModelDescriptor::parse(document, "/"), SpeechModelDescriptor::InvalidError)
            << document;
    }
}

} // namespace
} // namespace tessary::platform
