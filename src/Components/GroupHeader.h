#pragma once

#include "Components/KitContainer.h"

#include <optional>

namespace tessary {

class DateChip;
class KitText;
class RuleLine;

// The header of a group in a list: a date chip, a rule to the trailing edge and an optional count.
class GroupHeader : public KitContainer {
    Q_OBJECT

public:
    GroupHeader(QString label, std::optional<QString> count, QWidget* parent = nullptr);

    const DateChip& chip() const { return *chip_; }
    const RuleLine& rule() const { return *rule_; }
    // None without a count.
    const KitText* countText() const { return count_; }

private:
    DateChip* chip_;
    RuleLine* rule_;
    KitText* count_ = nullptr;
};

} // namespace tessary
