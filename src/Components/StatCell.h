#pragma once

#include <QString>

namespace tessary {

// One statistic of a StatBand: a formatted number over a small label. The label is its identity, so the
// labels of one band differ.
struct StatCell {
    QString value;
    QString label;
    bool highlighted = false;

    const QString& id() const { return label; }

    friend bool operator==(const StatCell&, const StatCell&) = default;
};

} // namespace tessary
