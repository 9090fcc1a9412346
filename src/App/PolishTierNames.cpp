#include "App/PolishTierNames.h"

#include "App/PolishModelCatalog.h"

#include <QList>
#include <QString>

namespace tessary::PolishTierNames {

const std::map<std::string, std::string, std::less<>>& byID()
{
    static const auto names = [] {
        std::map<std::string, std::string, std::less<>> table;
        for (const auto& row : PolishModelCatalog::registered()) {
            table.emplace(row.id, row.name);
        }
        return table;
    }();
    return names;
}

std::string publicName(std::string_view tierID)
{
    if (auto found = byID().find(tierID); found != byID().end()) {
        return found->second;
    }
    if (tierID.empty()) {
        return "Model";
    }
    auto codePoints = QString::fromUtf8(tierID.data(), qsizetype(tierID.size())).toUcs4();
    codePoints[0] = QChar::toUpper(codePoints[0]);
    const auto* text = reinterpret_cast<const char32_t*>(codePoints.constData());
    return QString::fromUcs4(text, codePoints.size()).toStdString();
}

} // namespace tessary::PolishTierNames
