#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The language-model tiers the application knows, and the subset it offers to the user.
namespace PolishModelCatalog {

struct Model {
    std::string id;
    std::string name;
    std::string modelID;
    std::string blurb;
    // Size on disk in decimal gigabytes.
    double diskGB = 0;

    friend bool operator==(const Model&, const Model&) = default;
};

// Every known tier, in order.
const std::vector<Model>& registered();
// The identifiers of the offered tiers, in order.
const std::vector<std::string>& availableIDs();
// The registered row of each offered identifier, in the order of availableIDs().
std::vector<Model> available();
// Whether the tier is offered (exact, case-sensitive comparison).
bool isAvailable(std::string_view id);

} // namespace PolishModelCatalog

} // namespace tessary
