#include "Inference/GGUFFile.h"
#include "Inference/HalfFloat.h"
#include "Inference/ModelFileError.h"
#include "Inference/tests/GGUFBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace tessary::inference {
namespace {

using testing::GGUFBuilder;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

constexpr std::uint32_t ggmlF32 = 0;
constexpr std::uint32_t ggmlF16 = 1;
constexpr std::uint32_t ggmlQ8_0 = 8;
constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();

// A small file of every kind of metadata and three tensors (F32 3×4, F16 8, Q8_0 2×64) at 64-byte alignment.
GGUFBuilder sampleFile()
{
    GGUFBuilder file;
    file.header(3, 5);
    file.putString("metadata key 0", "general.architecture")
        .put<std::uint32_t>("metadata 'general.architecture' type", 8)
        .putString("metadata 'general.architecture'", "tiny");
    file.putString("metadata key 1", "general.alignment")
        .put<std::uint32_t>("metadata 'general.alignment' type", 4)
        .put<std::uint32_t>("metadata 'general.alignment'", 64);
    file.putString("metadata key 2", "tokenizer.tokens")
        .put<std::uint32_t>("metadata 'tokenizer.tokens' type", 9)
        .put<std::uint32_t>("metadata 'tokenizer.tokens' element type", 8)
        .put<std::uint64_t>("metadata 'tokenizer.tokens' count", 3)
        .putString("metadata 'tokenizer.tokens' element 0", "a")
        .putString("metadata 'tokenizer.tokens' element 1", "bc")
        .putString("metadata 'tokenizer.tokens' element 2", "");
    file.putString("metadata key 3", "tiny.scores")
        .put<std::uint32_t>("metadata 'tiny.scores' type", 9)
        .put<std::uint32_t>("metadata 'tiny.scores' element type", 6)
        .put<std::uint64_t>("metadata 'tiny.scores' count", 2)
        .put<float>("metadata 'tiny.scores'", 0.5f)
        .put<float>("metadata 'tiny.scores' second", -1.0f);
    file.putString("metadata key 4", "tiny.flag")
        .put<std::uint32_t>("metadata 'tiny.flag' type", 7)
        .put<std::uint8_t>("metadata 'tiny.flag'", 1);
    file.tensorInfo(0, "a", { 4, 3 }, ggmlF32, 0)
        .tensorInfo(1, "b", { 8 }, ggmlF16, 64)
        .tensorInfo(2, "c", { 64, 2 }, ggmlQ8_0, 128);
    file.beginData(64);
    float a[12];
    for (int i = 0; i < 12; ++i)
        a[i] = float(i);
    std::uint16_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = floatToHalf(float(i) / 2);
    std::vector<std::uint8_t> c(4 * 34, 7);
    return file.data(0, a, sizeof a).data(64, b, sizeof b).data(128, c.data(), c.size());
}

std::string ggufErrorField(const std::vector<std::byte>& bytes)
{
    try {
        GGUFFile::fromBytes(bytes);
    } catch (const ModelFileError& error) {
        return error.field();
    }
    return "(no error)";
}

TEST(GGUFFile, ReadsMetadataAndTensorsInPlace)
{
    const GGUFBuilder builder = sampleFile();
    const GGUFFile file = GGUFFile::fromBytes(builder.bytes());

    EXPECT_EQ(file.version(), 3u);
    EXPECT_EQ(file.alignment(), 64u);
    EXPECT_EQ(file.string("general.architecture"), "tiny");
    EXPECT_EQ(file.unsignedInteger("general.alignment"), 64u);
    const auto& tokens = std::get<GGUFArray>(file.find("tokenizer.tokens")->value);
    EXPECT_THAT(tokens.strings, ::testing::ElementsAre("a", "bc", ""));
    const auto& scores = std::get<GGUFArray>(file.find("tiny.scores")->value);
    ASSERT_EQ(scores.count, 2u);
    EXPECT_EQ(scores.number<float>(1), -1.0f);
    EXPECT_EQ(std::get<bool>(file.find("tiny.flag")->value), true);
    EXPECT_EQ(file.find("missing"), nullptr);

    const Tensor& a = file.tensor("a");
    EXPECT_EQ(a.type(), ElementType::F32);
    EXPECT_EQ(a.shape(), (std::vector<std::int64_t> { 3, 4 }));
    EXPECT_EQ(a.data(), builder.bytes().data() + builder.dataStart());
    EXPECT_EQ(a.floats()[7], 7.0f);
    const Tensor& b = file.tensor("b");
    EXPECT_EQ(b.type(), ElementType::F16);
    EXPECT_EQ(halfToFloat(loadU16(b.data() + 2 * 3)), 1.5f);
    const Tensor& c = file.tensor("c");
    EXPECT_EQ(c.type(), ElementType::Q8_0);
    EXPECT_EQ(c.shape(), (std::vector<std::int64_t> { 2, 64 }));
    EXPECT_EQ(c.rowBytes(), 68);
    EXPECT_THROW(file.tensor("d"), ModelFileError);
}

TEST(GGUFFile, OpensAFileOnDiskThroughTheMapping)
{
    const auto path = std::filesystem::temp_directory_path() / ("tessary-gguf-" + std::to_string(::getpid()));
    {
        const GGUFBuilder builder = sampleFile();
        const auto& bytes = builder.bytes();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const GGUFFile file = GGUFFile::open(path);
    std::filesystem::remove(path);
    EXPECT_EQ(file.tensor("a").floats()[11], 11.0f);

    try {
        GGUFFile::open(path);
        FAIL() << "a missing file opened";
    } catch (const ModelFileError& error) {
        EXPECT_EQ(error.field(), "file");
    }
}

// Cutting the file at the start of any field fails on that field, or on a count (of entries, tensors or array
// elements) the shorter file can no longer hold; never reads past the end (the bytes are an exact heap copy,
// so the sanitizer sees overreads).
TEST(GGUFFile, EveryTruncatedFieldIsAnError)
{
    const GGUFBuilder builder = sampleFile();
    for (const auto& [name, field] : builder.fields()) {
        if (field.size == 0)
            continue;
        SCOPED_TRACE(name);
        const std::vector<std::byte> cut(builder.bytes().begin(), builder.bytes().begin() + field.position);
        const std::string failed = ggufErrorField(cut);
        const std::string expected
            = name == "metadata 'tiny.scores' second" ? "metadata 'tiny.scores'" : name;
        EXPECT_THAT(failed, ::testing::AnyOf(::testing::Eq(expected), ::testing::EndsWith(" count")));
    }
    const auto& bytes = builder.bytes();
    EXPECT_EQ(ggufErrorField({ bytes.begin(), bytes.end() - 1 }), "tensor 'c' offset");
    EXPECT_EQ(ggufErrorField({ bytes.begin(), bytes.begin() + builder.dataStart() - 1 }), "data section");
}

TEST(GGUFFile, AKeyGivenTwiceIsAnError)
{
    GGUFBuilder file;
    file.header(0, 2);
    for (const char* field : { "metadata key 0", "metadata key 1" })
        file.putString(field, "k").put<std::uint32_t>("type", 0).put<std::uint8_t>("value", 1);
    EXPECT_EQ(ggufErrorField(file.bytes()), "metadata 'k'");
}

// Found by the fuzzer: an empty innermost dimension made the byte size 0 while the row count overflowed.
TEST(GGUFFile, AnEmptyTensorWithARowCountBeyond64BitsIsAnError)
{
    GGUFBuilder file;
    file.header(1, 0).tensorInfo(0, "e", { 0, 1ull << 40, 1ull << 40 }, ggmlF32, 0).beginData();
    EXPECT_EQ(ggufErrorField(file.bytes()), "tensor 'e' dimensions");
}

struct Damage {
    const char* what;
    std::function<void(GGUFBuilder&)> apply;
    const char* field;
};

class GGUFDamage : public ::testing::TestWithParam<Damage> { };

TEST_P(GGUFDamage, FailsNamingTheField)
{
    GGUFBuilder builder = sampleFile();
    GetParam().apply(builder);
    try {
        GGUFFile::fromBytes(builder.bytes());
        FAIL() << "the damaged file was read";
    } catch (const ModelFileError& error) {
        EXPECT_THAT(error.field(), MatchesRegex(GetParam().field)) << error.message();
        EXPECT_THAT(error.message(), HasSubstr("The model file is damaged: "));
    }
}

template <typename T> std::function<void(GGUFBuilder&)> set(const char* field, T value)
{
    return [=](GGUFBuilder& b) { b.overwrite<T>(field, value); };
}

INSTANTIATE_TEST_SUITE_P(Table, GGUFDamage,
    ::testing::Values(Damage { "magic", set<std::uint32_t>("magic", 0x46554746), "magic" },
        Damage { "version 2", set<std::uint32_t>("version", 2), "version" },
        Damage { "tensor count 2^64-1", set<std::uint64_t>("tensor count", huge), "tensor count" },
        Damage { "metadata count 2^64-1", set<std::uint64_t>("metadata count", huge), "metadata count" },
        Damage { "key length 2^64-1", set<std::uint64_t>("metadata key 0 length", huge), "metadata key 0" },
        Damage { "string length 2^64-1", set<std::uint64_t>("metadata 'general.architecture' length", huge),
            "metadata 'general.architecture'" },
        Damage { "string array count 2^62",
            set<std::uint64_t>("metadata 'tokenizer.tokens' count", 1ull << 62),
            "metadata 'tokenizer.tokens' count" },
        Damage { "float array count 2^63", set<std::uint64_t>("metadata 'tiny.scores' count", 1ull << 63),
            "metadata 'tiny.scores' count" },
        Damage { "array of arrays", set<std::uint32_t>("metadata 'tiny.scores' element type", 9),
            "metadata 'tiny.scores' element type" },
        Damage { "unknown value type", set<std::uint32_t>("metadata 'tiny.flag' type", 13),
            "metadata 'tiny.flag' type" },
        Damage { "boolean 2", set<std::uint8_t>("metadata 'tiny.flag'", 2), "metadata 'tiny.flag'" },
        Damage { "alignment 3", set<std::uint32_t>("metadata 'general.alignment'", 3), "general.alignment" },
        Damage { "alignment 0", set<std::uint32_t>("metadata 'general.alignment'", 0), "general.alignment" },
        Damage { "signed alignment", set<std::uint32_t>("metadata 'general.alignment' type", 5),
            "general.alignment" },
        Damage { "five dimensions", set<std::uint32_t>("tensor 'a' dimension count", 5),
            "tensor 'a' dimension count" },
        Damage { "no dimensions", set<std::uint32_t>("tensor 'a' dimension count", 0),
            "tensor 'a' dimension count" },
        Damage { "dimension 2^63", set<std::uint64_t>("tensor 'a' dimension 1", 1ull << 63),
            "tensor 'a' dimension 1" },
        Damage { "size beyond 64 bits", set<std::uint64_t>("tensor 'a' dimension 1", 1ull << 62),
            "tensor 'a' dimensions" },
        Damage { "rows beyond the file", set<std::uint64_t>("tensor 'a' dimension 1", 1ull << 40),
            "tensor 'a' offset" },
        Damage {
            "partial Q8_0 block", set<std::uint64_t>("tensor 'c' dimension 0", 48), "tensor 'c' dimensions" },
        Damage { "row size beyond 64 bits", set<std::uint64_t>("tensor 'a' dimension 0", 1ull << 61),
            "tensor 'a' dimensions" },
        Damage { "Q8_0 row size beyond 64 bits", set<std::uint64_t>("tensor 'c' dimension 0", 1ull << 62),
            "tensor 'c' dimensions" },
        Damage { "unsupported tensor type", set<std::uint32_t>("tensor 'a' type", 2), "tensor 'a' type" },
        Damage { "unknown tensor type", set<std::uint32_t>("tensor 'b' type", 99), "tensor 'b' type" },
        Damage {
            "offset past the end", set<std::uint64_t>("tensor 'b' offset", huge - 63), "tensor 'b' offset" },
        Damage {
            "offset just past the end", set<std::uint64_t>("tensor 'c' offset", 192), "tensor 'c' offset" },
        Damage { "misaligned offset", set<std::uint64_t>("tensor 'b' offset", 1), "tensor 'b' offset" },
        Damage { "overlapping tensors", set<std::uint64_t>("tensor 'b' offset", 0), "tensor '(a|b)' offset" },
        Damage { "duplicate tensor name", set<char>("tensor 1 name", 'a'), "tensor 'a' name" }),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
} // namespace tessary::inference
