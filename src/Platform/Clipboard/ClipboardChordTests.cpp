#include "Platform/Clipboard/ClipboardChord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessary::platform {
namespace {

struct ChordCase {
    std::string name;
    ClipboardChord chord;
    std::optional<ClipboardKey> expected;
};

class ClipboardChordTests : public ::testing::TestWithParam<ChordCase> { };

TEST_P(ClipboardChordTests, ClassifiesTheShortcut)
{
    EXPECT_EQ(GetParam().chord.clipboardKey(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Chords, ClipboardChordTests,
    ::testing::Values(ChordCase { "ControlC", { 'c', true }, ClipboardKey::copy },
        ChordCase { "ControlX", { 'x', true }, ClipboardKey::cut },
        ChordCase { "ControlV", { 'v', true }, ClipboardKey::paste },
        ChordCase { "ControlShiftCCountsAsCopy", { 'c', true, true }, ClipboardKey::copy },
        ChordCase { "ControlShiftVCountsAsPaste", { 'v', true, true }, ClipboardKey::paste },
        ChordCase { "UpperCaseKeysymCounts", { 'C', true }, ClipboardKey::copy },
        ChordCase { "ControlAltCIsIgnored", { 'c', true, false, true }, std::nullopt },
        ChordCase { "ControlSuperVIsIgnored", { 'v', true, false, false, true }, std::nullopt },
        ChordCase { "PlainCIsIgnored", { 'c' }, std::nullopt },
        ChordCase { "ShiftVIsIgnored", { 'v', false, true }, std::nullopt },
        ChordCase { "ControlZIsIgnored", { 'z', true }, std::nullopt }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessary::platform
