#pragma once

#include "Components/KitText.h"

namespace tessary {

// The heading inside a card, shown verbatim.
class CardTitle : public KitText {
    Q_OBJECT

public:
    explicit CardTitle(QString text, QWidget* parent = nullptr);
};

} // namespace tessary
