#pragma once

#include "Components/KitText.h"

namespace tessary {

// The muted explanatory text inside a card, shown verbatim; it wraps and keeps its full height.
class CardNote : public KitText {
    Q_OBJECT

public:
    explicit CardNote(QString text, QWidget* parent = nullptr);
};

} // namespace tessary
