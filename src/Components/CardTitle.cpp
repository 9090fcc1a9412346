#include "Components/CardTitle.h"

#include "Theme/Theme.h"
#include "Theme/Typography.h"

namespace tessary {

CardTitle::CardTitle(QString text, QWidget* parent)
    : KitText(std::move(text), Typography::font(Typography::Family::bricolage, 15, Typography::heavy, 0.55),
        Theme::ink(), Lines::wrap, 1, parent)
{
}

} // namespace tessary
