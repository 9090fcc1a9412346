#include "Onboarding/LaunchPermissionCard.h"

#include "Components/KitPaint.h"
#include "Onboarding/LaunchCard.h"
#include "Onboarding/OnboardingBadge.h"
#include "Onboarding/OnboardingSymbolView.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Family = Typography::Family;

// The symbol's outlined tile.
class LaunchPermissionTile final : public QWidget {
public:
    explicit LaunchPermissionTile(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(LaunchPermissionCard::tileSize, LaunchPermissionCard::tileSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitPaint::plaque(
            painter, QRectF(rect()), LaunchPermissionCard::tileRadius, Theme::alt(), Theme::ink(), 2);
    }
};

QColor launchDetailInk()
{
    QColor color = Theme::ink();
    color.setAlphaF(0.7);
    return color;
}

} // namespace

LaunchPermissionCard::LaunchPermissionCard(
    const std::string& symbol, const QString& title, const QString& detail, bool granted, QWidget* parent)
    : QWidget(parent)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new LaunchPermissionTile(content);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(
        new OnboardingSymbolView(symbol, 20, Theme::ink(), 20, 0, tile), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new OnboardingWrappedText(
        title, { Typography::font(Family::bricolage, 15, Typography::heavy), Theme::ink() }, content));
    texts->addWidget(new OnboardingWrappedText(
        detail, { Typography::font(Family::inter, 12), launchDetailInk() }, content));
    row->addLayout(texts, 1);
    badge_ = new OnboardingBadge(QStringLiteral("On \u2713"), OnboardingBadge::grantedLook(), content);
    row->addWidget(badge_, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    // Room for the raised card's shadow.
    const int shadow = static_cast<int>(LaunchCard::raisedOffset);
    layout->setContentsMargins(0, 0, shadow, shadow);
    layout->addWidget(new LaunchCard(18, true, content, this));
    setGranted(granted);
}

void LaunchPermissionCard::setGranted(bool granted)
{
    badge_->setVisible(granted);
}

bool LaunchPermissionCard::showsBadge() const
{
    return !badge_->isHidden();
}

} // namespace tessary
