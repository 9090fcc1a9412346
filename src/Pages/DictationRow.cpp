#include "Pages/DictationRow.h"

#include "App/AppState.h"
#include "App/MoreMenuItem.h"
#include "App/WMIcon.h"
#include "Components/KitPaint.h"
#include "Components/RawFlipButton.h"
#include "Components/RootView.h"
#include "Components/RowIconButton.h"
#include "Components/RowTextButton.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationRowText.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

using Metrics = Theme::Metrics;

QFont rowMetaFont()
{
    return Typography::font(Typography::Family::inter, 9.5, Typography::bold, 0.95);
}

double rowMetaHeight()
{
    return std::ceil(QFontMetricsF(rowMetaFont()).height());
}

RawFlipButton::Look rowFlipLook(const DictationEntry& entry, const DictationRowText::FlipTexts& texts)
{
    bool showingEdits = entry.showRaw && !entry.isRawBorn;
    return { .showingRaw = entry.showRaw,
        .label = entry.isRawBorn ? QStringLiteral("RAW") : QStringLiteral("AI"),
        .icon = showingEdits ? &WMIcon::sparkle() : &WMIcon::undo(),
        .help = texts.help,
        .voiceOverLabel = texts.accessibilityLabel };
}

// The width the buttons take at the trailing edge, with the gap before each.
double rowActionsWidth(const DictationEntry& entry, AIButtonVariant aiButton, bool showsActions)
{
    if (!showsActions) {
        return 0;
    }
    double width = 2 * (Metrics::hrowGap + Metrics::iconBtn);
    if (auto texts = DictationRowText::flipTexts(entry)) {
        width += Metrics::hrowGap
            + (aiButton == AIButtonVariant::wide ? RawFlipButton::widthFor(rowFlipLook(entry, *texts))
                                                 : Metrics::iconBtn);
    }
    return width;
}

double rowTextWidth(const DictationEntry& entry, AIButtonVariant aiButton, bool showsActions, double width)
{
    return std::max(1.0, width - 2 * Metrics::hbubblePadH - rowActionsWidth(entry, aiButton, showsActions));
}

QString rowMetaHtml(const DictationEntry& entry)
{
    auto state = DictationRowText::stateText(entry);
    return QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
        .arg(Theme::muted().name(), DictationRowText::metaText(entry).toHtmlEscaped(), state.color.name(),
            state.text.toHtmlEscaped());
}

// Deletion waits for the user's confirmation; the request outlives the row.
void askToDeleteRowEntry(AppState& state, QUuid id)
{
    state.setConfirm(ConfirmRequest { QUuid::createUuid(), "Delete this dictation?",
        "Deletes this History item and its saved audio and troubleshooting files. Text you already pasted "
        "stays "
        "where you pasted it.",
        "Delete", ToyButtonKind::danger, [&state, id] { state.actions().deleteEntry(id); } });
}

} // namespace

DictationRow::DictationRow(FrameTicker& ticker, DictationEntry entry, AIButtonVariant aiButton,
    bool showsActions, AppState& state, AudioExtractor& extractor, QWidget* parent)
    : KitContainer(parent)
    , entry_(std::move(entry))
    , aiButton_(aiButton)
    , showsActions_(showsActions)
    , state_(state)
    , extractor_(extractor)
    , meta_(new QLabel(this))
{
    meta_->setFont(rowMetaFont());
    meta_->setTextFormat(Qt::RichText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (showsActions_) {
        buildActions(ticker);
    }
    refresh();
}

int DictationRow::heightFor(
    const DictationEntry& entry, AIButtonVariant aiButton, bool showsActions, int width)
{
    auto text = DictationRowText::textBlock(entry, rowTextWidth(entry, aiButton, showsActions, width));
    double content = text->size().height() + Metrics::hrowMetaGap + rowMetaHeight();
    if (showsActions) {
        content = std::max(content, Metrics::iconBtn);
    }
    return static_cast<int>(std::ceil(content + 2 * Metrics::hbubblePadV));
}

void DictationRow::setEntry(DictationEntry entry)
{
    entry_ = std::move(entry);
    refresh();
}

int DictationRow::heightForWidth(int width) const
{
    return heightFor(entry_, aiButton_, showsActions_, width);
}

QSize DictationRow::sizeHint() const
{
    int width = std::max(this->width(), 480);
    return { width, heightForWidth(width) };
}

double DictationRow::textWidth() const
{
    return rowTextWidth(entry_, aiButton_, showsActions_, width());
}

void DictationRow::buildActions(FrameTicker& ticker)
{
    copy_ = new RowIconButton(
        ticker, WMIcon::copy(), 13, QStringLiteral("Copy this dictation"), QStringLiteral("Copy this text"),
        [this] { state_.actions().copyText(entry_.showRaw ? entry_.raw : entry_.polished); }, this);
    auto flip = [this] { state_.actions().toggleRawPolish(entry_.id); };
    if (aiButton_ == AIButtonVariant::wide) {
        auto texts = DictationRowText::flipTexts(entry_);
        flip_ = new RawFlipButton(
            ticker, texts ? rowFlipLook(entry_, *texts) : RawFlipButton::Look {}, flip, this);
    } else {
        compactFlip_ = new RowTextButton(ticker, QStringLiteral("↩"), {}, {}, flip, this);
    }
    more_ = new RowTextButton(
        ticker, QStringLiteral("⋯"), QStringLiteral("More actions for this dictation"),
        QStringLiteral("More actions"), [this] { openMoreMenu(); }, this);
}

void DictationRow::refresh()
{
    meta_->setText(rowMetaHtml(entry_));
    meta_->setToolTip(DictationRowText::metaHelp(entry_));
    auto texts = DictationRowText::flipTexts(entry_);
    if (flip_) {
        flip_->setVisible(texts.has_value());
        if (texts) {
            flip_->setLook(rowFlipLook(entry_, *texts));
        }
    }
    if (compactFlip_) {
        compactFlip_->setVisible(texts.has_value());
        compactFlip_->setAccessibleName(texts ? texts->accessibilityLabel : QString());
        compactFlip_->setToolTip(texts ? texts->help : QString());
    }
    updateGeometry();
    layoutContent();
    update();
}

void DictationRow::layoutContent()
{
    double text = DictationRowText::textBlock(entry_, textWidth())->size().height();
    meta_->setGeometry(static_cast<int>(Metrics::hbubblePadH),
        static_cast<int>(std::ceil(Metrics::hbubblePadV + text + Metrics::hrowMetaGap)),
        static_cast<int>(textWidth()), static_cast<int>(rowMetaHeight()));
    if (!showsActions_) {
        return;
    }
    double x = width() - Metrics::hbubblePadH;
    for (QWidget* button : { static_cast<QWidget*>(more_), static_cast<QWidget*>(flip_),
             static_cast<QWidget*>(compactFlip_), static_cast<QWidget*>(copy_) }) {
        if (!button || button->isHidden()) {
            continue;
        }
        QSize size = button->sizeHint();
        x -= size.width();
        button->setGeometry(
            static_cast<int>(x), static_cast<int>(Metrics::hbubblePadV), size.width(), size.height());
        x -= Metrics::hrowGap;
    }
    anchor_ = RootView::windowFrame(*more_);
}

void DictationRow::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    layoutContent();
}

void DictationRow::moveEvent(QMoveEvent* event)
{
    KitContainer::moveEvent(event);
    if (more_) {
        anchor_ = RootView::windowFrame(*more_);
    }
}

void DictationRow::paintBackground(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, QRectF(rect()), Metrics::hbubbleRadius, Theme::card(), Theme::line(), 1.5);
    auto text = DictationRowText::textBlock(entry_, textWidth());
    painter.save();
    painter.translate(Metrics::hbubblePadH, Metrics::hbubblePadV);
    text->drawContents(&painter);
    painter.restore();
}

std::vector<MoreMenuItem> DictationRow::moreItems() const
{
    std::vector<MoreMenuItem> items;
    QUuid id = entry_.id;
    if (!DictationRowText::isSelectionTake(entry_)) {
        items.push_back({ QUuid::createUuid(), "↺ Retry transcription", false,
            [&state = state_, id] { state.actions().retryTranscription(id); } });
        items.push_back({ QUuid::createUuid(), "↓ Extract audio", false,
            [&state = state_, &extractor = extractor_, entry = entry_] {
                extractor.extract(entry, state);
            } });
    }
    items.push_back(
        { QUuid::createUuid(), "✕ Delete", true, [&state = state_, id] { askToDeleteRowEntry(state, id); } });
    return items;
}

void DictationRow::openMoreMenu()
{
    anchor_ = RootView::windowFrame(*more_);
    state_.setMoreMenu(MoreMenuRequest { QUuid::createUuid(), anchor_, moreItems() });
}

} // namespace tessary
