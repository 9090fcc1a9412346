#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wordmere {

// The engine's deterministic pipeline around the language model, holding the user's vocabulary words.
class WordmerePipeline {
public:
    explicit WordmerePipeline(std::vector<std::string> vocabulary)
        : vocabulary_(std::move(vocabulary))
    {
    }

    const std::vector<std::string>& vocabulary() const { return vocabulary_; }

private:
    std::vector<std::string> vocabulary_;
};

} // namespace wordmere
