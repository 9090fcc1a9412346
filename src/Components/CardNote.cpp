#include "Components/CardNote.h"

#include "Theme/Theme.h"
#include "Theme/Typography.h"

namespace tessary {

CardNote::CardNote(QString text, QWidget* parent)
    : KitText(std::move(text), Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2),
        Theme::muted(), Lines::wrap, 1, parent)
{
}

} // namespace tessary
