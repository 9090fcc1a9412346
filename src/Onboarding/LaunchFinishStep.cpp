#include "Onboarding/LaunchFinishStep.h"

#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchHeader.h"
#include "Theme/WMMark.h"

#include <QPainter>
#include <QPointF>
#include <QVBoxLayout>

#include <cmath>

namespace tessary {

namespace {

class LaunchMarkView final : public QWidget {
public:
    explicit LaunchMarkView(QWidget* parent)
        : QWidget(parent)
    {
        const int side = static_cast<int>(std::ceil(LaunchFinishStep::markSize));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WMMark { LaunchFinishStep::markSize }.paint(painter, QPointF());
    }
};

} // namespace

LaunchFinishStep::LaunchFinishStep(
    OnboardingModel& model, std::function<void()> onComplete, FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
    , mark_(new LaunchMarkView(this))
    , header_(new LaunchHeader(model, QString::fromUtf8(title), QString::fromUtf8(subtitle), this))
    , footer_(new LaunchFooter(model, OnboardingStep::done, QString::fromUtf8(buttonTitle), true,
          ToyButtonKind::yellow, std::move(onComplete), ticker, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(mark_, 0, Qt::AlignLeft);
    layout->addSpacing(markBelow);
    layout->addWidget(header_);
    layout->addStretch(1);
    layout->addWidget(footer_);
}

} // namespace tessary
