#pragma once

namespace tessary::inference {

// How activations meet Q8_0 and 4-bit affine weights in a product. `Float` keeps them f32 and decodes the
// weights (in registers for a few rows, into cached slices for OpenBLAS for many): the error is only that of
// f32 sums. `Int8` rounds them to int8 blocks for integer dot products (Int8Activations), faster where the
// arithmetic rather than reading the weights sets the pace, at an error of up to half a block's scale per
// activation. `SplitInt8` rounds them so and then rounds what that left over, x − x̂, to int8 blocks at a
// 254th of the first rounding's block scale d, and adds the two integer products of each row, read once into
// cache, before scaling them: twice the integer arithmetic of `Int8` at an error 254 times smaller (half the
// residual's scale, d / 508).
enum class ActivationPrecision { Float, Int8, SplitInt8 };

} // namespace tessary::inference
