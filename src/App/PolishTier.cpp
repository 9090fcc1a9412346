#include "App/PolishTier.h"

#include "App/PolishModelCatalog.h"

namespace tessary {

const std::vector<PolishTier>& shippedPolishTiers()
{
    static const std::vector<PolishTier> tiers = [] {
        std::vector<PolishTier> rows;
        for (const auto& model : PolishModelCatalog::available()) {
            rows.push_back({ model.id, model.name, model.modelID, model.blurb, model.diskGB, true,
                model.id == defaultTierID });
        }
        return rows;
    }();
    return tiers;
}

} // namespace tessary
