#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessary::inference::testing {

// One array of a reference case: floats, or raw bytes for quantised weights.
struct ReferenceArray {
    std::vector<std::int64_t> shape;
    std::vector<float> floats;
    std::vector<std::uint8_t> bytes;
};

// The arrays of a reference file as the reference scripts write them: a count, then per array its key, its
// kind (0: floats, else bytes), its shape and its values. `what` names the file in the error for a short one.
inline std::map<std::string, ReferenceArray> readReferenceArrays(std::istream& in, const std::string& what)
{
    auto read = [&in](auto value) {
        in.read(reinterpret_cast<char*>(&value), sizeof value);
        return value;
    };
    std::map<std::string, ReferenceArray> arrays;
    for (auto count = read(std::uint32_t()); in && count > 0; --count) {
        std::string key(read(std::uint32_t()), '\0');
        in.read(key.data(), std::streamsize(key.size()));
        const auto kind = read(std::uint32_t());
        ReferenceArray array;
        std::int64_t elements = 1;
        for (auto rank = read(std::uint32_t()); rank > 0; --rank) {
            array.shape.push_back(read(std::int64_t()));
            elements *= array.shape.back();
        }
        if (kind == 0) {
            array.floats.resize(std::size_t(elements));
            in.read(reinterpret_cast<char*>(array.floats.data()), std::streamsize(elements * 4));
        } else {
            array.bytes.resize(std::size_t(elements));
            in.read(reinterpret_cast<char*>(array.bytes.data()), std::streamsize(elements));
        }
        arrays.emplace(key, std::move(array));
    }
    if (!in)
        throw std::runtime_error(what + " is truncated");
    return arrays;
}

// The cases written by make_reference.py, generated once per test program into a folder of its own.
class ReferenceCases {
public:
    static const ReferenceCases& instance()
    {
        static const ReferenceCases cases;
        return cases;
    }

    std::map<std::string, ReferenceArray> load(const std::string& name) const
    {
        std::ifstream in(m_folder / (name + ".bin"), std::ios::binary);
        if (!in)
            throw std::runtime_error("no reference case " + name);
        return readReferenceArrays(in, "reference case " + name);
    }

    ~ReferenceCases() { std::filesystem::remove_all(m_folder); }

private:
    ReferenceCases()
        : m_folder(
            std::filesystem::temp_directory_path() / ("tessary-inference-" + std::to_string(::getpid())))
    {
        const std::string command = std::string(TESSARY_PYTHON3) + " " + TESSARY_SOURCE_DIR
            + "/src/Inference/tests/make_reference.py " + m_folder.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("make_reference.py failed: " + command);
    }

    std::filesystem::path m_folder;
};

// Every value within `absolute + relative · |expected|` of numpy's.
inline void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float absolute,
    float relative = 0.0f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], absolute + relative * std::fabs(expected[i])) << "at index " << i;
    }
}

} // namespace tessary::inference::testing
