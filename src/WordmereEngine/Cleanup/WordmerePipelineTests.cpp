#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

TEST(WordmerePipeline, KeepsTheVocabularyInOrder)
{
    const WordmerePipeline pipeline({ "Kubernetes", "Anna", "Kubernetes" });
    EXPECT_EQ(pipeline.vocabulary(), (std::vector<std::string> { "Kubernetes", "Anna", "Kubernetes" }));
}

} // namespace
} // namespace wordmere
