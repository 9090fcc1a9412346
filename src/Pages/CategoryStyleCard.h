#pragma once

#include "App/AppCategory.h"
#include "App/WritingStyle.h"
#include "Components/ToyCard.h"

#include <functional>
#include <optional>
#include <vector>

namespace tessary {

class FrameTicker;
class AppState;
class SegControl;
class SettingsRow;

// One application category's card on the By app page: its name, the kind of applications it covers, and
// a segmented choice of the writing style stored for it.
class CategoryStyleCard : public ToyCard {
    Q_OBJECT

public:
    CategoryStyleCard(FrameTicker& ticker, const AppState& state, AppCategory category,
        WritingStyle selection, std::function<void(WritingStyle)> onSelect, std::vector<WritingStyle> options,
        QWidget* parent = nullptr);

    AppCategory category() const { return category_; }
    WritingStyle selection() const { return selection_; }
    void setSelection(WritingStyle selection);
    // The segment of the selection, or 0 when the options lack it.
    int selectedSegment() const;
    SegControl& segments() const { return *segments_; }
    const SettingsRow& row() const { return *row_; }
    // The applications a category covers, as told to the user.
    static QString subLine(AppCategory category);

Q_SIGNALS:
    void selectionChanged();

private:
    AppCategory category_;
    WritingStyle selection_;
    std::function<void(WritingStyle)> onSelect_;
    std::vector<WritingStyle> options_;
    std::optional<int> pickedSegment_;
    SegControl* segments_;
    SettingsRow* row_;
};

} // namespace tessary
