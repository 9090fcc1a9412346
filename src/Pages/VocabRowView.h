#pragma once

#include "Components/KitContainer.h"
#include "Data/VocabRow.h"

#include <chrono>
#include <functional>

namespace tessary {

class FrameTicker;
class IconButton;
class KitText;

// One word of the Vocabulary page: the word, its age and a remove button, with a divider below unless it
// is the last row.
class VocabRowView final : public KitContainer {
    Q_OBJECT

public:
    VocabRowView(FrameTicker& ticker, std::function<void()> onDelete, QWidget* parent = nullptr);

    void setRow(const VocabRow& row, bool isLast, std::chrono::system_clock::time_point now);

    const KitText& wordText() const { return *word_; }
    const KitText& ageText() const { return *age_; }
    IconButton& removeButton() const { return *remove_; }
    bool isLast() const { return isLast_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitText* word_;
    KitText* age_;
    IconButton* remove_;
    bool isLast_ = true;
};

} // namespace tessary
