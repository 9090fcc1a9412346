#include "Pages/TranscriptRowView.h"

#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Pages/DoneChip.h"
#include "Pages/MiniProgressBar.h"
#include "Pages/RowDeleteButton.h"
#include "Pages/TranscriptNameLabel.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <initializer_list>

namespace tessary {

namespace {

// The row as one accessible element: labelled by what it does, pressable only when finished.
class TranscriptRowAccessible final : public QAccessibleWidget {
public:
    explicit TranscriptRowAccessible(TranscriptRowView* row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        return row().item().done ? QAccessible::Button : QAccessible::Grouping;
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? row().accessibleLabel() : QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return row().item().done ? QStringList { pressAction() } : QStringList {};
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            row().activate();
        }
    }

private:
    TranscriptRowView& row() const { return *static_cast<TranscriptRowView*>(widget()); }
};

QAccessibleInterface* transcriptRowAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("tessary::TranscriptRowView") && object->isWidgetType()) {
        return new TranscriptRowAccessible(static_cast<TranscriptRowView*>(object));
    }
    return nullptr;
}

void installTranscriptRowAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(transcriptRowAccessibleFactory);
        return true;
    }();
    (void)installed;
}

QFont transcriptRowChevronFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(17);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

TranscriptRowView::TranscriptRowView(
    FrameTicker& ticker, TranscriptItem item, bool isLast, Actions actions, QWidget* parent)
    : QWidget(parent)
    , ticker_(ticker)
    , item_(std::move(item))
    , isLast_(isLast)
    , actions_(std::move(actions))
{
    installTranscriptRowAccessible();
    auto* layout = new QHBoxLayout(this);
    int padV = static_cast<int>(Theme::Metrics::srowPadV);
    int padH = static_cast<int>(Theme::s4);
    layout->setContentsMargins(padH, padV, padH, padV);
    layout->setSpacing(11);
    name_ = new TranscriptNameLabel(QString(),
        Typography::font(Typography::Family::inter, 13, Typography::bold, 0.2), Theme::ink(), this);
    meta_ = new KitText(
        QString(), Typography::font(Typography::Family::inter, 9, Typography::bold), Theme::muted());
    meta_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    done_ = new DoneChip;
    delete_ = new RowDeleteButton([this] { actions_.onDelete(); }, QStringLiteral("Delete this transcript"));
    chevron_ = new KitText(QStringLiteral("›"), transcriptRowChevronFont(), Theme::muted());
    chevron_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    progress_ = new MiniProgressBar(ticker, item_.progress, !item_.progressKnown);
    stop_
        = new RowDeleteButton([this] { actions_.onCancel(); }, QStringLiteral("Stop transcribing this file"));
    layout->addWidget(name_, 1);
    layout->addWidget(meta_);
    layout->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget* control : std::initializer_list<QWidget*> { done_, delete_, chevron_, progress_, stop_ }) {
        layout->addWidget(control, 0, Qt::AlignVCenter);
    }
    setCursor(Qt::ArrowCursor);
    refresh();
}

void TranscriptRowView::setItem(TranscriptItem item, bool isLast)
{
    item_ = std::move(item);
    isLast_ = isLast;
    refresh();
}

QString TranscriptRowView::accessibleLabel() const
{
    return (item_.done ? QStringLiteral("Open transcript ") : QStringLiteral("Transcribing "))
        + QString::fromStdString(item_.name);
}

void TranscriptRowView::activate()
{
    if (item_.done) {
        actions_.onOpen();
    }
}

void TranscriptRowView::refresh()
{
    name_->setText(QString::fromStdString(item_.name));
    meta_->setText(QString::fromStdString(item_.meta(ticker_.clock().wallNow())));
    meta_->setFixedWidth(meta_->sizeHint().width());
    meta_->setToolTip(item_.notice ? QString::fromStdString(*item_.notice) : QString());
    done_->setVisible(item_.done);
    delete_->setVisible(item_.done && hovering_);
    chevron_->setVisible(item_.done);
    progress_->setVisible(!item_.done);
    stop_->setVisible(!item_.done);
    progress_->setProgress(item_.progress, !item_.progressKnown);
    setAccessibleName(accessibleLabel());
    update();
}

void TranscriptRowView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovering_ = true;
    refresh();
}

void TranscriptRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovering_ = false;
    refresh();
}

void TranscriptRowView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TranscriptRowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        activate();
    }
}

void TranscriptRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bounds(rect());
    if (isHighlighted()) {
        KitPaint::fill(painter, bounds, Theme::Metrics::iconBtnRadius, Theme::alt());
    }
    if (showsRule()) {
        painter.fillRect(QRectF(0, bounds.height() - 1.5, bounds.width(), 1.5), Theme::line());
    }
}

} // namespace tessary
