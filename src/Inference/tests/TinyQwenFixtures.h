#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef TESSARY_PYTHON3
#define TESSARY_PYTHON3 "/usr/bin/python3"
#endif

namespace tessary::inference::testing {

// The tiny random Qwen3 models written by tests/make_tiny_qwen.py, once per test program, each with its numpy
// reference: the logits of every position of a prompt and the greedy continuation, with f32 activations and
// with int8-rounded ones; or, for the "exact" ones, the float64 continuation.
class TinyQwenFixtures {
public:
    struct Reference {
        std::vector<std::int32_t> prompt;
        // prompt.size() rows of vocabulary logits.
        std::vector<std::vector<float>> logits;
        std::vector<std::int32_t> greedy;
        // The same with the activations of 4-bit products rounded to int8 blocks (ActivationPrecision::Int8).
        std::vector<std::vector<float>> int8Logits;
        std::vector<std::int32_t> int8Greedy;
    };

    // The float64 continuation of an "exact" fixture (tests/qwen_exact_logits.py --greedy): per token the gap
    // between its logit and the runner-up's and the rms of that step's logits; and the prompt's last logits.
    struct ExactGreedy {
        std::vector<std::int32_t> prompt;
        std::vector<std::int32_t> tokens;
        std::vector<double> gaps;
        std::vector<double> rms;
        std::vector<double> logits;
    };

    static const TinyQwenFixtures& instance()
    {
        static const TinyQwenFixtures fixtures;
        return fixtures;
    }

    // "tied4", "untied_f16", "mixed8", "sharded" or "narrow".
    std::filesystem::path folder(const std::string& name) const { return m_root / name; }

    Reference reference(const std::string& name) const
    {
        std::ifstream in(folder(name) / "reference.json");
        const auto document = nlohmann::json::parse(in);
        return { document.at("prompt").get<std::vector<std::int32_t>>(),
            document.at("logits").get<std::vector<std::vector<float>>>(),
            document.at("greedy").get<std::vector<std::int32_t>>(),
            document.at("int8_logits").get<std::vector<std::vector<float>>>(),
            document.at("int8_greedy").get<std::vector<std::int32_t>>() };
    }

    // "exact4", "exact8" or "exact_bf16", written on first use: only the tests that compare with the float64
    // pass wait for its search for models with clear decisions.
    std::filesystem::path exactFolder(const std::string& name) const
    {
        std::call_once(m_exactWritten, [this] { write("--exact " + m_root.string()); });
        return folder(name);
    }

    ExactGreedy exactGreedy(const std::string& name) const
    {
        std::ifstream in(exactFolder(name) / "exact_greedy.json");
        const auto document = nlohmann::json::parse(in);
        return { document.at("prompt").get<std::vector<std::int32_t>>(),
            document.at("tokens").get<std::vector<std::int32_t>>(),
            document.at("gaps").get<std::vector<double>>(), document.at("rms").get<std::vector<double>>(),
            document.at("logits").get<std::vector<double>>() };
    }

    // A writable copy of a fixture, for tests that break it.
    std::filesystem::path copy(const std::string& name, const std::string& as) const
    {
        const auto target = m_root / "copies" / as;
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy(folder(name), target, std::filesystem::copy_options::recursive);
        return target;
    }

    ~TinyQwenFixtures() { std::filesystem::remove_all(m_root); }

private:
    TinyQwenFixtures()
        : m_root(std::filesystem::temp_directory_path() / ("tessary-tiny-qwen-" + std::to_string(::getpid())))
    {
        write(m_root.string());
    }

    static void write(const std::string& arguments)
    {
        const std::string command = std::string(TESSARY_PYTHON3) + " " + TESSARY_SOURCE_DIR
            + "/tests/make_tiny_qwen.py " + arguments;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("make_tiny_qwen.py failed: " + command);
    }

    std::filesystem::path m_root;
    mutable std::once_flag m_exactWritten;
};

} // namespace tessary::inference::testing
