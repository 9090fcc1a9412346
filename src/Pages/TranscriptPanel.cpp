#include "Pages/TranscriptPanel.h"

#include "App/AppState.h"
#include "App/WMIcon.h"
#include "Components/IconButton.h"
#include "Components/KitDecoration.h"
#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Components/RawFlipButton.h"
#include "Pages/TranscriptNameLabel.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tessary {

namespace {

constexpr double panelRadius = 14;

// The page's Export button: "Export ▾" on an accent plaque with an ink outline and a hard ink shadow.
class PanelExportButton final : public QAbstractButton, public KitDecoration {
public:
    explicit PanelExportButton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(QStringLiteral("Export"));
        setAccessibleName(QStringLiteral("Export"));
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        QFontMetricsF metrics(labelFont());
        double labelWidth = metrics.horizontalAdvance(text()) + 5 + metrics.horizontalAdvance(arrow());
        return { static_cast<int>(std::ceil(labelWidth + 2 * Theme::Metrics::segPadH)),
            static_cast<int>(std::ceil(metrics.height() + 2 * Theme::Metrics::btnPadV)) };
    }

    void paintDecoration(QPainter& painter) const override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        HardShadow::uniform(Theme::Metrics::btnShadow, Theme::ink(), Theme::Metrics::btnRadius)
            .paint(painter, QRectF(rect()));
    }

    QRectF decorationRect() const override
    {
        return QRectF(rect()).adjusted(0, 0, Theme::Metrics::btnShadow, Theme::Metrics::btnShadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF bounds(rect());
        KitPaint::plaque(painter, bounds, Theme::Metrics::btnRadius, Theme::accent(), Theme::ink(), 1.5);
        painter.setFont(labelFont());
        painter.setPen(Theme::onAccent());
        painter.drawText(bounds.adjusted(Theme::Metrics::segPadH, 0, -Theme::Metrics::segPadH, 0),
            Qt::AlignCenter, text() + QStringLiteral(" ") + arrow());
    }

private:
    static QFont labelFont()
    {
        return Typography::font(Typography::Family::bricolage, 11.5, Typography::bold);
    }
    static QString arrow() { return QStringLiteral("▾"); }
};

// The transcript text: wrapped, never truncated, at most the body measure wide, with 8.1 of extra space
// between lines; the exact transcription in muted italics.
class PanelBodyText final : public QWidget {
public:
    PanelBodyText()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setBody(QString text, bool raw)
    {
        text_ = std::move(text);
        raw_ = raw;
        updateGeometry();
        update();
    }

    bool isRaw() const { return raw_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return static_cast<int>(std::ceil(layOut(width, nullptr)));
    }
    QSize sizeHint() const override { return { 200, heightForWidth(200) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(raw_ ? Theme::muted() : Theme::ink());
        layOut(width(), &painter);
    }

private:
    static constexpr double lineGap = 8.1;

    QFont textFont() const
    {
        QFont font = Typography::font(Typography::Family::inter, 13.5, Typography::regular, 0.2);
        font.setItalic(raw_);
        return font;
    }

    // The height the text takes at `width`; draws it when given a painter.
    double layOut(int width, QPainter* painter) const
    {
        double measure = std::min<double>(std::max(width, 1), TranscriptPanel::bodyMeasure);
        QFont font = textFont();
        double lineHeight = QFontMetricsF(font).height();
        double y = 0;
        const QStringList paragraphs = text_.split(QLatin1Char('\n'));
        for (const QString& paragraph : paragraphs) {
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(measure);
                if (y > 0) {
                    y += lineGap;
                }
                line.setPosition(QPointF(0, y));
                y += lineHeight;
            }
            layout.endLayout();
            if (painter) {
                layout.draw(painter, QPointF(0, 0));
            }
        }
        return y;
    }

    QString text_;
    bool raw_ = false;
};

// The language tag: the short code on a card plaque with an ink outline, always at its natural size, so an
// empty code keeps its insets and outline.
class PanelLanguageTag final : public QWidget {
public:
    void setCode(QString code)
    {
        code_ = std::move(code);
        setFixedSize(sizeHint());
        update();
    }
    const QString& code() const { return code_; }

    QSize sizeHint() const override
    {
        QFontMetricsF metrics(codeFont());
        return { static_cast<int>(std::ceil(metrics.horizontalAdvance(code_) + 12)),
            static_cast<int>(std::ceil(metrics.height() + 2)) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF bounds(rect());
        KitPaint::plaque(painter, bounds, 5, Theme::card(), Theme::ink(), 1.5);
        painter.setFont(codeFont());
        painter.setPen(Theme::ink());
        painter.drawText(bounds, Qt::AlignCenter, code_);
    }

private:
    static QFont codeFont() { return Typography::font(Typography::Family::inter, 9, Typography::bold); }

    QString code_;
};

QString panelFlipHelp(bool showingRaw)
{
    return showingRaw
        ? QStringLiteral("Showing the exact transcription. Tap to go back to the cleaned-up text.")
        : QStringLiteral("See the exact transcription, before the cleanup passes.");
}

} // namespace

TranscriptPanel::TranscriptPanel(FrameTicker& ticker, AppState& state, TranscriptItem item,
    std::function<void()> toggleExport, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
    , item_(std::move(item))
    , toggleExport_(std::move(toggleExport))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(static_cast<int>(Theme::Metrics::cardPadH),
        static_cast<int>(Theme::Metrics::cardPadV), static_cast<int>(Theme::Metrics::cardPadH),
        static_cast<int>(Theme::Metrics::cardPadV));
    column->setSpacing(0);
    header_ = buildHeader(ticker);
    column->addWidget(header_);
    column->addSpacing(static_cast<int>(Theme::s4));
    noticeHolder_ = new QWidget;
    auto* noticeColumn = new QVBoxLayout(noticeHolder_);
    noticeColumn->setContentsMargins(0, 9, 0, 0);
    notice_ = new KitText(QString(), Typography::font(Typography::Family::inter, 9.5, Typography::bold),
        Theme::muted(), KitText::Lines::wrap);
    noticeColumn->addWidget(notice_);
    column->addWidget(noticeHolder_);
    body_ = new PanelBodyText;
    column->addSpacing(11);
    column->addWidget(body_);
    column->addSpacing(11);
    refresh();
}

QWidget* TranscriptPanel::buildHeader(FrameTicker& ticker)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, static_cast<int>(Theme::s12 + 1.5));
    row->setSpacing(9);
    name_ = new TranscriptNameLabel(
        QString(), Typography::font(Typography::Family::bricolage, 13, Typography::heavy), Theme::ink());
    tag_ = new PanelLanguageTag;
    duration_ = new KitText(
        QString(), Typography::font(Typography::Family::inter, 9, Typography::bold), Theme::muted());
    duration_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    copy_ = new IconButton(
        ticker, Theme::Metrics::iconBtn, [this] { copyTranscript(); }, &WMIcon::copy());
    flip_ = new RawFlipButton(ticker,
        { false, QStringLiteral("RAW"), &WMIcon::undo(), panelFlipHelp(false), {} }, [this] { flip(); });
    auto* exportButton = new PanelExportButton;
    connect(exportButton, &QAbstractButton::clicked, this, [this] { toggleExport_(); });
    export_ = exportButton;
    row->addWidget(name_, 1);
    row->addWidget(tag_, 0, Qt::AlignVCenter);
    row->addWidget(duration_, 0, Qt::AlignVCenter);
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* controls = new QHBoxLayout;
    controls->setSpacing(7);
    for (QWidget* control : std::initializer_list<QWidget*> { copy_, flip_, export_ }) {
        controls->addWidget(control, 0, Qt::AlignVCenter);
    }
    row->addLayout(controls);
    return header;
}

void TranscriptPanel::setItem(TranscriptItem item)
{
    item_ = std::move(item);
    refresh();
}

QString TranscriptPanel::languageTag(const std::string& language)
{
    return QString::fromStdString(language).left(2).toUpper();
}

const std::string& TranscriptPanel::shownText(const TranscriptItem& item)
{
    return item.showRaw && item.rawText ? *item.rawText : item.text;
}

QString TranscriptPanel::tagCode() const
{
    return static_cast<PanelLanguageTag*>(tag_)->code();
}

bool TranscriptPanel::showsNotice() const
{
    return !noticeHolder_->isHidden();
}

bool TranscriptPanel::bodyIsRaw() const
{
    return static_cast<PanelBodyText*>(body_)->isRaw();
}

QString TranscriptPanel::bodyText(const TranscriptItem& item)
{
    const std::string& text = shownText(item);
    return text.empty() ? QStringLiteral("—") : QString::fromStdString(text);
}

void TranscriptPanel::copyTranscript()
{
    state_.actions().copyText(shownText(item_));
}

void TranscriptPanel::flip()
{
    auto showingRaw = state_.transcripts().toggleRaw(item_.id);
    if (!showingRaw) {
        return;
    }
    state_.showToast(
        *showingRaw ? "Exact transcription, before cleanup" : "Back to the cleaned-up transcript");
}

void TranscriptPanel::refresh()
{
    name_->setText(QString::fromStdString(item_.name));
    static_cast<PanelLanguageTag*>(tag_)->setCode(languageTag(item_.language));
    duration_->setText(QString::fromStdString(TranscriptItem::format(item_.durationSec)));
    bool raw = item_.showRaw && item_.rawText;
    flip_->setVisible(item_.rawText.has_value());
    flip_->setLook(
        { item_.showRaw, QStringLiteral("RAW"), &WMIcon::undo(), panelFlipHelp(item_.showRaw), {} });
    noticeHolder_->setVisible(item_.notice.has_value());
    notice_->setText(item_.notice ? QString::fromStdString(*item_.notice) : QString());
    bodyShown_ = bodyText(item_);
    static_cast<PanelBodyText*>(body_)->setBody(bodyShown_, raw);
    update();
}

void TranscriptPanel::paintBackground(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, QRectF(rect()), panelRadius, Theme::card(), Theme::ink(), 2);
}

void TranscriptPanel::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect header = header_->geometry();
    painter.fillRect(QRectF(header.left(), header.bottom() + 1 - 1.5, header.width(), 1.5), Theme::line());
}

} // namespace tessary
