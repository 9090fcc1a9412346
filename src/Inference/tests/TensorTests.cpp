#include "Inference/ModelFileError.h"
#include "Inference/Tensor.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary::inference {
namespace {

TEST(Tensor, RowsAndRowBytesFollowTheElementType)
{
    const std::byte* base = nullptr;
    struct Case {
        ElementType type;
        std::vector<std::int64_t> shape;
        std::int64_t rows;
        std::int64_t rowBytes;
    };
    const Case cases[] = {
        { ElementType::F32, { 2, 3, 5 }, 6, 20 },
        { ElementType::BF16, { 7 }, 1, 14 },
        { ElementType::Q8_0, { 3, 64 }, 3, 68 },
        { ElementType::U8, { 4, 2 }, 4, 2 },
    };
    for (const Case& c : cases) {
        const Tensor t(c.type, c.shape, base);
        EXPECT_EQ(t.rows(), c.rows) << elementTypeName(c.type);
        EXPECT_EQ(t.rowBytes(), c.rowBytes) << elementTypeName(c.type);
        EXPECT_EQ(t.byteSize(), c.rows * c.rowBytes) << elementTypeName(c.type);
    }
    EXPECT_EQ(rowByteSize(ElementType::Q8_0, 48), -1);
}

TEST(Tensor, StridesStepOverRowsOfTheElementType)
{
    EXPECT_EQ(
        Tensor(ElementType::F16, { 2, 3, 5 }, nullptr).strides(), (std::vector<std::int64_t> { 30, 10, 2 }));
    EXPECT_EQ(Tensor(ElementType::Q8_0, { 4, 64 }, nullptr).strides(), (std::vector<std::int64_t> { 68, 0 }));
}

TEST(Tensor, AffineViewTakesItsGroupsFromTheScales)
{
    std::vector<std::byte> storage(1024);
    const Tensor packed(ElementType::U32, { 3, 16 }, storage.data());
    const Tensor scales(ElementType::F16, { 3, 2 }, storage.data() + 512);
    const Tensor biases(ElementType::F16, { 3, 2 }, storage.data() + 768);
    const Tensor w = Tensor::affine(packed, scales, biases, 4, 64);
    EXPECT_EQ(w.type(), ElementType::Affine4);
    EXPECT_EQ(w.shape(), (std::vector<std::int64_t> { 3, 128 }));
    EXPECT_EQ(w.rowBytes(), 64);
    EXPECT_EQ(w.groups().groupsPerRow, 2);
    EXPECT_EQ(w.groups().scales, scales.data());
}

TEST(Tensor, AffinePiecesThatDoNotFitAreModelFileErrors)
{
    std::vector<std::byte> storage(1024);
    const Tensor packed(ElementType::U32, { 3, 16 }, storage.data());
    const Tensor scales(ElementType::F16, { 3, 2 }, storage.data());
    const Tensor biases(ElementType::F16, { 3, 2 }, storage.data());
    const std::pair<const char*, std::function<void()>> cases[] = {
        { "3 bits", [&] { Tensor::affine(packed, scales, biases, 3, 64); } },
        { "packed as F32",
            [&] {
                Tensor::affine(Tensor(ElementType::F32, { 3, 16 }, storage.data()), scales, biases, 4, 64);
            } },
        { "group of 48", [&] { Tensor::affine(packed, scales, biases, 4, 48); } },
        { "too few scales",
            [&] {
                Tensor::affine(packed, Tensor(ElementType::F16, { 3, 1 }, storage.data()), biases, 4, 64);
            } },
        { "U8 scales",
            [&] {
                Tensor::affine(packed, Tensor(ElementType::U8, { 3, 2 }, storage.data()), biases, 4, 64);
            } },
        { "mixed types",
            [&] {
                Tensor::affine(packed, Tensor(ElementType::BF16, { 3, 2 }, storage.data()), biases, 4, 64);
            } },
    };
    for (const auto& [what, build] : cases)
        EXPECT_THROW(build(), ModelFileError) << what;
}

} // namespace
} // namespace tessary::inference
