#include "Components/WMTextField.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace tessary {

namespace {

constexpr double fieldRadius = 11;
constexpr int fieldPadV = 10;
constexpr int fieldPadH = 13;
constexpr int fieldGap = 8;

QPalette fieldPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::ink());
    palette.setColor(QPalette::PlaceholderText, Theme::muted());
    palette.setColor(QPalette::Highlight, Theme::yellow());
    palette.setColor(QPalette::HighlightedText, Theme::ink());
    return palette;
}

} // namespace

WMTextField::WMTextField(FrameTicker& ticker, QString placeholder, Binding<QString> text,
    std::function<void()> onSubmit, QString symbol, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , onSubmit_(std::move(onSubmit))
    , symbol_(symbol.isEmpty() ? nullptr : Symbol::named(symbol.toStdString()))
    , editor_(new QLineEdit(this))
    , ring_(ticker, 0.0)
{
    editor_->setFrame(false);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor_->setPalette(fieldPalette());
    editor_->setFont(Typography::font(Typography::Family::inter, 13, Typography::regular, 0.2));
    editor_->setPlaceholderText(placeholder);
    editor_->setText(text_.get());
    editor_->setCursorPosition(0);
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& value) { text_.set(value); });
    text_.observe(this, [this] { showBinding(); });

    auto* layout = new QHBoxLayout(this);
    int leading = fieldPadH + (symbol_ ? static_cast<int>(symbolSize) + fieldGap : 0);
    layout->setContentsMargins(leading, fieldPadV, fieldPadH, fieldPadV);
    layout->addWidget(editor_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(editor_);
    KitAnimated::repaintOnFrames(ticker, this, [this] { KitDecoration::refresh(*this); });
}

void WMTextField::showBinding()
{
    QString value = text_.get();
    if (editor_->text() != value) {
        editor_->setText(value);
        // A text set from outside shows from its start.
        editor_->setCursorPosition(0);
    }
}

QSize WMTextField::sizeHint() const
{
    return layout()->sizeHint();
}

QSize WMTextField::minimumSizeHint() const
{
    return layout()->minimumSize();
}

QRectF WMTextField::symbolRect() const
{
    if (!symbol_) {
        return {};
    }
    return { static_cast<double>(fieldPadH), (height() - symbolSize) / 2, symbolSize, symbolSize };
}

void WMTextField::mousePressEvent(QMouseEvent* event)
{
    editor_->setFocus(Qt::MouseFocusReason);
    event->accept();
}

bool WMTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusChanged(true);
            break;
        case QEvent::FocusOut:
            focusChanged(false);
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return belongs to the field: it submits or does nothing, and never reaches the page.
                if (onSubmit_) {
                    onSubmit_();
                }
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WMTextField::focusChanged(bool focused)
{
    focused_ = focused;
    ring_.animateTo(focused ? 1 : 0, Theme::hover());
    KitDecoration::refresh(*this);
}

QRectF WMTextField::decorationRect() const
{
    return QRectF(rect()).adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth);
}

void WMTextField::paintDecoration(QPainter& painter) const
{
    double opacity = std::clamp(ring_.value(), 0.0, 1.0);
    if (opacity <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(opacity);
    KitPaint::outline(painter, decorationRect(), fieldRadius + ringWidth, Theme::yellow(), ringWidth);
    painter.restore();
}

void WMTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, QRectF(rect()), fieldRadius, Theme::card(), Theme::ink(), 1.5);
    if (symbol_) {
        WMIconView { *symbol_, symbolSize, Theme::muted() }.paint(painter, symbolRect().topLeft());
    }
}

} // namespace tessary
