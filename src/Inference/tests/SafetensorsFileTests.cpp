#include "Inference/HalfFloat.h"
#include "Inference/ModelFileError.h"
#include "Inference/SafetensorsFile.h"
#include "Inference/SafetensorsShards.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tessary::inference {
namespace {

using nlohmann::json;

std::vector<std::byte> safetensors(const std::string& header, std::size_t dataSize)
{
    std::vector<std::byte> bytes(8 + header.size() + dataSize);
    const std::uint64_t length = header.size();
    std::memcpy(bytes.data(), &length, 8);
    std::memcpy(bytes.data() + 8, header.data(), header.size());
    for (std::size_t i = 0; i < dataSize; ++i)
        bytes[8 + header.size() + i] = std::byte(i);
    return bytes;
}

// Two tensors: "w" F32 2×3 at [0, 24) and "s" BF16 4 at [24, 32), and a metadata table.
json sampleHeader()
{
    return { { "__metadata__", { { "format", "mlx" } } },
        { "w", { { "dtype", "F32" }, { "shape", { 2, 3 } }, { "data_offsets", { 0, 24 } } } },
        { "s", { { "dtype", "BF16" }, { "shape", { 4 } }, { "data_offsets", { 24, 32 } } } } };
}

std::string safetensorsErrorField(const std::vector<std::byte>& bytes)
{
    try {
        SafetensorsFile::fromBytes(bytes);
    } catch (const ModelFileError& error) {
        return error.field();
    }
    return "(no error)";
}

TEST(SafetensorsFile, ReadsTensorsInPlaceAndTheMetadata)
{
    const std::string header = sampleHeader().dump();
    const auto bytes = safetensors(header, 32);
    const SafetensorsFile file = SafetensorsFile::fromBytes(bytes);

    EXPECT_EQ(file.metadata().at("format"), "mlx");
    const Tensor& w = file.tensor("w");
    EXPECT_EQ(w.type(), ElementType::F32);
    EXPECT_EQ(w.shape(), (std::vector<std::int64_t> { 2, 3 }));
    EXPECT_EQ(w.data(), bytes.data() + 8 + header.size());
    const Tensor& s = file.tensor("s");
    EXPECT_EQ(s.type(), ElementType::BF16);
    EXPECT_EQ(s.data(), bytes.data() + 8 + header.size() + 24);
    EXPECT_EQ(file.tensors().size(), 2u);
    EXPECT_THROW(file.tensor("x"), ModelFileError);
}

struct HeaderDamage {
    const char* what;
    std::function<void(json&)> apply;
    const char* field;
};

class SafetensorsDamage : public ::testing::TestWithParam<HeaderDamage> { };

TEST_P(SafetensorsDamage, FailsNamingTheField)
{
    json header = sampleHeader();
    GetParam().apply(header);
    EXPECT_EQ(safetensorsErrorField(safetensors(header.dump(), 32)), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Table, SafetensorsDamage,
    ::testing::Values(
        HeaderDamage { "missing_dtype", [](json& h) { h["w"].erase("dtype"); }, "tensor 'w' dtype" },
        HeaderDamage { "missing_shape", [](json& h) { h["w"].erase("shape"); }, "tensor 'w' shape" },
        HeaderDamage {
            "missing_offsets", [](json& h) { h["w"].erase("data_offsets"); }, "tensor 'w' data_offsets" },
        HeaderDamage { "unknown_dtype", [](json& h) { h["w"]["dtype"] = "F8_E4M3"; }, "tensor 'w' dtype" },
        HeaderDamage { "dtype_not_a_string", [](json& h) { h["w"]["dtype"] = 4; }, "tensor 'w' dtype" },
        HeaderDamage { "negative_dimension",
            [](json& h) {
                h["w"]["shape"] = { 2, -3 };
            },
            "tensor 'w' shape" },
        HeaderDamage { "fractional_dimension",
            [](json& h) {
                h["w"]["shape"] = { 2, 1.5 };
            },
            "tensor 'w' shape" },
        HeaderDamage { "shape_beyond_64_bits",
            [](json& h) {
                h["w"]["shape"] = { 1ull << 40, 1ull << 40 };
            },
            "tensor 'w' shape" },
        HeaderDamage { "empty_rows_beyond_64_bits",
            [](json& h) {
                h["w"]["shape"] = { 1ull << 40, 1ull << 40, 0 };
                h["w"]["data_offsets"] = { 0, 0 };
            },
            "tensor 'w' shape" },
        HeaderDamage { "size_not_shape_times_dtype",
            [](json& h) {
                h["w"]["shape"] = { 2, 2 };
            },
            "tensor 'w' data_offsets" },
        HeaderDamage { "offsets_past_the_end",
            [](json& h) {
                h["s"]["data_offsets"] = { 32, 40 };
            },
            "tensor 's' data_offsets" },
        HeaderDamage { "offsets_near_2_64",
            [](json& h) {
                h["s"]["data_offsets"] = { 18446744073709551608ull, 18446744073709551615ull };
            },
            "tensor 's' data_offsets" },
        HeaderDamage { "end_before_begin",
            [](json& h) {
                h["s"]["data_offsets"] = { 32, 24 };
            },
            "tensor 's' data_offsets" },
        HeaderDamage {
            "one_offset", [](json& h) { h["s"]["data_offsets"] = { 24 }; }, "tensor 's' data_offsets" },
        HeaderDamage { "overlapping_tensors",
            [](json& h) {
                h["s"]["data_offsets"] = { 16, 24 };
            },
            "tensor 's' data_offsets" },
        HeaderDamage { "entry_not_an_object", [](json& h) { h["w"] = "F32"; }, "tensor 'w'" },
        HeaderDamage { "metadata_not_strings", [](json& h) { h["__metadata__"]["format"] = 1; },
            "__metadata__ 'format'" },
        HeaderDamage { "metadata_not_an_object",
            [](json& h) {
                h["__metadata__"] = { 1, 2 };
            },
            "__metadata__" }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SafetensorsFile, BrokenFramingIsAnError)
{
    const std::string header = sampleHeader().dump();
    const auto good = safetensors(header, 32);
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
        const char* field;
    };
    auto withLength = [&](std::uint64_t length) {
        auto bytes = good;
        std::memcpy(bytes.data(), &length, 8);
        return bytes;
    };
    const Case cases[] = {
        { "shorter than the length", { good.begin(), good.begin() + 5 }, "header length" },
        { "header cut", { good.begin(), good.begin() + 20 }, "header" },
        { "data cut", { good.begin(), good.end() - 1 }, "tensor 's' data_offsets" },
        { "length 2^64-1", withLength(~0ull), "header length" },
        { "length above the limit", withLength(SafetensorsFile::maximumHeaderBytes + 1), "header length" },
        { "length past the end", withLength(good.size()), "header" },
        { "not JSON", safetensors("{\"w\": ", 0), "header" },
        { "not an object", safetensors("[1, 2]", 0), "header" },
        { "duplicate tensor",
            safetensors(R"({"w": {"dtype": "U8", "shape": [1], "data_offsets": [0, 1]},)"
                        R"( "w": {"dtype": "U8", "shape": [1], "data_offsets": [1, 2]}})",
                2),
            "header key 'w'" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(safetensorsErrorField(c.bytes), c.field) << c.what;
}

TEST(SafetensorsFile, AnEmptyTensorAndAnEmptyFileOfTensorsAreRead)
{
    EXPECT_TRUE(SafetensorsFile::fromBytes(safetensors("{}", 0)).tensors().empty());
    const auto file = SafetensorsFile::fromBytes(
        safetensors(R"({"e": {"dtype": "F16", "shape": [0, 4], "data_offsets": [0, 0]}})", 0));
    EXPECT_EQ(file.tensor("e").elementCount(), 0);
}

class ShardFolder : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path write(const std::string& name, const std::string& header, std::size_t dataSize)
    {
        std::filesystem::create_directories(m_folder);
        const auto bytes = safetensors(header, dataSize);
        const auto path = m_folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    std::filesystem::path m_folder
        = std::filesystem::temp_directory_path() / ("tessary-shards-" + std::to_string(::getpid()));
};

TEST_F(ShardFolder, FindsTensorsAcrossShards)
{
    const auto first = write("model-00001-of-00002.safetensors",
        R"({"a": {"dtype": "F32", "shape": [2], "data_offsets": [0, 8]}})", 8);
    const auto second = write("model-00002-of-00002.safetensors",
        R"({"b": {"dtype": "U32", "shape": [1, 2], "data_offsets": [0, 8]}})", 8);
    const SafetensorsShards shards({ first, second });
    EXPECT_EQ(shards.tensor("a").type(), ElementType::F32);
    EXPECT_EQ(shards.tensor("b").shape(), (std::vector<std::int64_t> { 1, 2 }));
    EXPECT_EQ(shards.find("c"), nullptr);
    EXPECT_THROW(shards.tensor("c"), ModelFileError);
}

TEST_F(ShardFolder, ATensorInTwoShardsIsAnError)
{
    const auto header = R"({"a": {"dtype": "F32", "shape": [2], "data_offsets": [0, 8]}})";
    const auto first = write("one.safetensors", header, 8);
    const auto second = write("two.safetensors", header, 8);
    try {
        SafetensorsShards({ first, second });
        FAIL() << "two shards with one tensor name were read";
    } catch (const ModelFileError& error) {
        EXPECT_EQ(error.field(), "tensor 'a'");
    }
}

} // namespace
} // namespace tessary::inference
