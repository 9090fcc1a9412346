#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

namespace tessary {

CardTitle::CardTitle(QString text, QWidget* parent)
    : KitText(std::move(text), Typography::font(Typography::Family::bricolage, 15, Typography::heavy, 0.55),
        Theme::ink(), Lines::wrap, 1, parent)
{
}

CardNote::CardNote(QString text, QWidget* parent)
    : KitText(std::move(text), Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2),
        Theme::muted(), Lines::wrap, 1, parent)
{
}

} // namespace tessary
