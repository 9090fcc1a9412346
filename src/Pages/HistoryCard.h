#pragma once

#include "Components/ToyCard.h"

class QVBoxLayout;

namespace tessary {

class CardTitle;

// The frame the History page's cards share: a card with the default padding and 16 pixels below it,
// holding a title, 8 pixels of space and then the card's content.
class HistoryCard : public ToyCard {
    Q_OBJECT

public:
    explicit HistoryCard(QString title, QWidget* parent = nullptr);

    CardTitle& title() const { return *title_; }
    // Appends a widget below the title and what was added before.
    void addBody(QWidget* widget);
    // A note that wraps, with 24 pixels of space above and below it.
    void addNote(QWidget* note);

private:
    CardTitle* title_;
    QVBoxLayout* body_;
};

} // namespace tessary
