#include "Inference/ParakeetDetokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::inference {
namespace {

// A vocabulary with a piece of every kind SentencePiece decodes differently.
const std::vector<std::string> detokenizerPieces = { "<unk>", "<s>", "\xE2\x96\x81the", "cat", "<0x41>",
    "<0xE2>", "<0x81>", "<0x87>", "<0xC0>", "\xE2\x96\x81" };
const std::vector<std::int32_t> detokenizerTypes = { 2, 3, 1, 1, 6, 6, 6, 6, 6, 1 };

TEST(ParakeetDetokenizer, DecodesEachKindOfPieceAsSentencePieceDoes)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> tokens;
        std::string text;
    };
    const Case cases[] = {
        { "words, the boundary mark as a space, trimmed", { 2, 3, 9, 3 }, "thecat cat" },
        { "control pieces print nothing", { 1, 2, 1 }, "the" },
        { "the unknown piece", { 2, 0, 3 }, "the \xE2\x81\x87 cat" },
        { "the unknown piece first and last", { 0, 3, 0 }, "\xE2\x81\x87 cat \xE2\x81\x87" },
        { "a byte piece", { 2, 4, 3 }, "theAcat" },
        { "a character spread over byte pieces", { 5, 6, 7 }, "\xE2\x81\x87" },
        { "an unfinished character, each byte replaced", { 5, 6, 3 },
            "\xEF\xBF\xBD\xEF\xBF\xBD"
            "cat" },
        { "an overlong form", { 8, 4 },
            "\xEF\xBF\xBD"
            "A" },
        { "a lone continuation byte", { 6, 3 },
            "\xEF\xBF\xBD"
            "cat" },
        { "nothing", {}, "" },
    };
    const ParakeetDetokenizer detokenizer(detokenizerPieces, detokenizerTypes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detokenizer.text(c.tokens), c.text);
    }
}

TEST(ParakeetDetokenizer, PiecesWithoutTypesAreNormal)
{
    const ParakeetDetokenizer detokenizer(detokenizerPieces, {});
    EXPECT_EQ(detokenizer.text({ 0, 1, 4 }), "<unk><s><0x41>");
}

} // namespace
} // namespace tessary::inference
