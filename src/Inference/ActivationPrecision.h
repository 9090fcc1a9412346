#pragma once

namespace tessary::inference {

// How activations meet Q8_0 and 4-bit affine weights in a product. `Float` keeps them f32 and decodes the
// weights (in registers for a few rows, into cached slices for OpenBLAS for many): the error is only that of
// f32 sums. `Int8` rounds them to int8 blocks for integer dot products (Int8Activations), faster where the
// arithmetic rather than reading the weights sets the pace, at an error of up to half a block's scale per
// activation.
enum class ActivationPrecision { Float, Int8 };

} // namespace tessary::inference
