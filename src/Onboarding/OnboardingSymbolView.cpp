#include "Onboarding/OnboardingSymbolView.h"

#include "Theme/Symbol.h"
#include "Theme/WMIconView.h"

#include <QPainter>

#include <cmath>

namespace tessary {

OnboardingSymbolView::OnboardingSymbolView(
    const std::string& name, double size, QColor color, int boxWidth, int above, QWidget* parent)
    : QWidget(parent)
    , symbol_(Symbol::named(name))
    , size_(size)
    , color_(std::move(color))
    , above_(above)
{
    setFixedSize(boxWidth, above_ + static_cast<int>(std::ceil(size_)));
}

QSize OnboardingSymbolView::sizeHint() const
{
    return size();
}

void OnboardingSymbolView::paintEvent(QPaintEvent*)
{
    if (symbol_ == nullptr) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WMIconView { *symbol_, size_, color_ }.paint(painter, QPointF((width() - size_) / 2, above_));
}

} // namespace tessary
