#pragma once

// The tiny random-weight Parakeet model of the inference tests, with its damaged variants, the smaller model
// converted from the checkpoint the real torch.save wrote (torch.gguf) and the text numpy decodes for a take
// of each; written once per test program by make_parakeet_reference.py (through
// scripts/convert-parakeet-gguf) into a temporary folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessary::testing {

class ParakeetTestModel {
public:
    static const ParakeetTestModel& instance()
    {
        static const ParakeetTestModel model;
        return model;
    }
    ~ParakeetTestModel() { std::filesystem::remove_all(folder_); }

    // tiny.gguf, wrong-architecture.gguf, missing-tensor.gguf, wrong-shape.gguf, wrong-type.gguf or
    // truncated.gguf; torch.gguf.
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

    // The take of "short" (for tiny.gguf) or "torch" (for torch.gguf), and numpy's text of it.
    std::vector<float> samples(const std::string& take) const
    {
        const std::string bytes = read(take + "-samples.f32");
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(samples.data()));
        return samples;
    }
    std::string text(const std::string& take) const { return read(take + "-text.txt"); }

private:
    ParakeetTestModel()
        : folder_(
            std::filesystem::temp_directory_path() / ("tessary-parakeet-model-" + std::to_string(::getpid())))
    {
        const std::string source = TESSARY_SOURCE_DIR;
        const std::string command = "/usr/bin/python3 " + source
            + "/src/Inference/tests/make_parakeet_reference.py " + source + " " + folder_.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("make_parakeet_reference.py failed: " + command);
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(folder_ / name, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    std::filesystem::path folder_;
};

} // namespace tessary::testing
