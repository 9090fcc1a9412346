// The safetensors reader under libFuzzer.
#include "Inference/SafetensorsFile.h"
#include "Inference/fuzz/ReaderFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tessary::inference::fuzzReader<tessary::inference::SafetensorsFile>(data, size);
}
