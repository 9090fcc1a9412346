#include "Onboarding/OnboardingSavedEntries.h"

#include "Components/KitPaint.h"
#include "Onboarding/OnboardingText.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr double chipRadius = 6;
constexpr int chipLeading = 8;
constexpr int chipTrailing = 2;
constexpr int chipSpacing = 6;
constexpr double symbolSize = 10;
constexpr int minimumColumnWidth = 10;

QFont entryFont()
{
    return Typography::font(Typography::Family::inter, 12);
}

// The entry's text on one line, shortened in the middle to the width it is given.
class EntryText final : public QWidget {
public:
    EntryText(const QString& text, QWidget* parent)
        : QWidget(parent)
        , text_(text)
    {
        setFont(entryFont());
        setToolTip(text);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
    }

    QString shown() const { return QFontMetricsF(font()).elidedText(text_, Qt::ElideMiddle, width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::ink());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }

private:
    QString text_;
};

// The plain remove button: the cross symbol in a square that is clickable as a whole.
class EntryRemoveButton final : public QAbstractButton {
public:
    explicit EntryRemoveButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(OnboardingSavedEntries::buttonSide, OnboardingSavedEntries::buttonSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const WMIcon* cross = Symbol::named("xmark");
        if (cross == nullptr) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = OnboardingText::secondary();
        if (isDown()) {
            color.setAlphaF(0.6);
        }
        const QPointF origin((width() - symbolSize) / 2, (height() - symbolSize) / 2);
        WMIconView { *cross, symbolSize, color }.paint(painter, origin);
    }
};

// One saved entry: its text and its remove button on an alt-coloured rounded chip.
class EntryChip final : public QWidget {
public:
    EntryChip(
        const OnboardingSavedEntry& entry, const std::function<void(const QUuid&)>& remove, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(chipLeading, 0, chipTrailing, 0);
        row->setSpacing(chipSpacing);
        row->addWidget(new EntryText(entry.text, this), 1);
        auto* button = new EntryRemoveButton(this);
        button->setObjectName(OnboardingSavedEntries::removeID(entry.id));
        button->setAccessibleName(QStringLiteral("Remove ") + entry.text);
        QObject::connect(button, &QAbstractButton::clicked, this, [remove, id = entry.id] {
            if (remove) {
                remove(id);
            }
        });
        row->addWidget(button);
        setMinimumWidth(minimumColumnWidth);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitPaint::fill(painter, QRectF(rect()), chipRadius, Theme::alt());
    }
};

} // namespace

OnboardingSavedEntries::OnboardingSavedEntries(
    int columns, std::function<void(const QUuid&)> remove, QWidget* parent)
    : QWidget(parent)
    , columns_(columns)
    , remove_(std::move(remove))
    , grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(columnSpacing);
    grid_->setVerticalSpacing(rowSpacing);
    for (int column = 0; column < columns_; ++column) {
        grid_->setColumnStretch(column, 1);
    }
    setVisible(false);
}

QString OnboardingSavedEntries::removeID(const QUuid& id)
{
    return QLatin1String(removeIDPrefix) + id.toString(QUuid::WithoutBraces).toUpper();
}

void OnboardingSavedEntries::setEntries(std::vector<OnboardingSavedEntry> entries)
{
    if (entries == entries_) {
        return;
    }
    entries_ = std::move(entries);
    rebuild();
}

void OnboardingSavedEntries::rebuild()
{
    // A chip may be the sender of the click that removed it: the old ones go once the click is over.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const int row = static_cast<int>(index) / columns_;
        const int column = static_cast<int>(index) % columns_;
        grid_->addWidget(new EntryChip(entries_[index], remove_, this), row, column);
    }
    setVisible(!entries_.empty());
}

} // namespace tessary
