#pragma once

#include "Onboarding/OnboardingSavedEntry.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

namespace tessary {

// The saved entries of a setup page in a grid of equal columns: each a rounded chip with its text shortened
// in the middle (the whole text as tooltip) and a remove button. Hidden while there are no entries.
class OnboardingSavedEntries final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowSpacing = 6;
    static constexpr int columnSpacing = 8;
    static constexpr int buttonSide = 24;
    static constexpr const char* removeIDPrefix = "onboarding.entry.remove.";

    OnboardingSavedEntries(int columns, std::function<void(const QUuid&)> remove, QWidget* parent = nullptr);

    // The remove button's identifier for an entry: the prefix and the upper-case UUID.
    static QString removeID(const QUuid& id);

    const std::vector<OnboardingSavedEntry>& entries() const { return entries_; }
    void setEntries(std::vector<OnboardingSavedEntry> entries);
    int columns() const { return columns_; }

private:
    void rebuild();

    int columns_;
    std::function<void(const QUuid&)> remove_;
    std::vector<OnboardingSavedEntry> entries_;
    QGridLayout* grid_;
};

} // namespace tessary
