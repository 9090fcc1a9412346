#include "Pages/TranscribeView.h"

#include "App/AppState.h"
#include "App/RawValueEnum.h"
#include "Components/CardTitle.h"
#include "Components/FileChooser.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Foundation/Logger.h"
#include "Pages/ExportMenu.h"
#include "Pages/TranscribeDropTarget.h"
#include "Pages/TranscribeFormats.h"
#include "Pages/TranscriptPanel.h"
#include "Pages/TranscriptRowView.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <vector>

namespace tessary {

namespace {

const Logger& transcribeViewLog()
{
    static const Logger log("wordmere", "transcribe");
    return log;
}

std::string transcribeSkippedToast(int skipped)
{
    if (skipped == 1) {
        return "1 file skipped — not audio or video";
    }
    return std::to_string(skipped) + " files skipped — not audio or video";
}

// The layer under an open export menu: it covers the whole page, takes every click and closes the menu on
// one outside it. It paints the menu's shadow itself, above the page's content.
class TranscribeExportLayer final : public KitContainer {
public:
    TranscribeExportLayer(std::function<void()> dismiss, QWidget* parent)
        : KitContainer(parent)
        , dismiss_(std::move(dismiss))
    {
    }

protected:
    bool paintsOwnBackground() const override { return true; }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        dismiss_();
    }

private:
    std::function<void()> dismiss_;
};

} // namespace

TranscribeView::TranscribeView(FrameTicker& ticker, AppState& state, FileChooser& chooser, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , chooser_(chooser)
    , exporter_(state.settings(), chooser)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PaneHeader(state, QStringLiteral("Transcribe"),
        QStringLiteral(
            "Drop in any recording (meetings, memos, lectures) and get the exact transcript. All on "
            "this computer.")));

    list_ = new QWidget;
    auto* listColumn = new QVBoxLayout(list_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(static_cast<int>(Theme::s16));
    dropTarget_ = new TranscribeDropTarget(
        ticker, [this] { browse(); }, [this](const QList<QUrl>& urls) { return handleDrop(urls); });
    listColumn->addWidget(dropTarget_);
    auto* card = new ToyCard(
        QMargins(static_cast<int>(Theme::Metrics::cardPadH), static_cast<int>(Theme::Metrics::cardPadV),
            static_cast<int>(Theme::Metrics::cardPadH), static_cast<int>(Theme::Metrics::cardPadV)),
        static_cast<int>(Theme::s16));
    auto* cardColumn = new QWidget;
    auto* cardLayout = new QVBoxLayout(cardColumn);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(new CardTitle(QStringLiteral("Transcriptions")));
    cardLayout->addSpacing(static_cast<int>(Theme::Metrics::cardTitleGap));
    auto* rows = new QWidget;
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    cardLayout->addWidget(rows);
    emptyText_ = new KitText(
        QStringLiteral("No transcriptions yet. Drop an audio or video file above and it lands here."),
        Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2), Theme::muted(),
        KitText::Lines::wrap);
    auto* emptyHolder = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyHolder);
    int gap = static_cast<int>(Theme::s12);
    emptyLayout->setContentsMargins(0, gap, 0, gap);
    emptyLayout->addWidget(emptyText_);
    cardLayout->addWidget(emptyHolder);
    card->addContent(cardColumn);
    listColumn->addWidget(card);
    page->addWidget(list_);

    opened_ = new QWidget;
    openedLayout_ = new QVBoxLayout(opened_);
    openedLayout_->setContentsMargins(0, 0, 0, 0);
    openedLayout_->setSpacing(static_cast<int>(Theme::s16));
    back_ = new ToyButton(ticker, QStringLiteral("← All transcriptions"), ToyButtonKind::lite);
    connect(back_, &QAbstractButton::clicked, this, [this] { goBack(); });
    openedLayout_->addWidget(back_, 0, Qt::AlignLeft);
    page->addWidget(opened_);
    page->addStretch(1);

    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { setShowExport(false); });

    connect(&state.transcripts(), &TranscriptStore::itemsChanged, this, [this, emptyHolder] {
        syncRows();
        emptyHolder->setVisible(rows_.empty());
        syncOpened();
    });
    syncRows();
    emptyHolder->setVisible(rows_.empty());
    syncOpened();
}

TranscribeView::~TranscribeView() = default;

PageFactory::Builder TranscribeView::builder(FileChooser& chooser)
{
    return [&chooser](const PageInputs& inputs) -> std::unique_ptr<QWidget> {
        return std::make_unique<TranscribeView>(inputs.ticker, inputs.state, chooser);
    };
}

QPointF TranscribeView::exportMenuOrigin(const QRectF& anchor, double pageWidth)
{
    double x = std::min(
        std::max(anchor.right() - exportMenuWidth, 8.0), std::max(pageWidth - exportMenuWidth - 8, 8.0));
    return { x, anchor.bottom() + 8 };
}

bool TranscribeView::handleDrop(const QList<QUrl>& urls)
{
    auto decision = TranscribeFormats::classifyDrop(urls);
    for (const QUrl& url : decision.accepted) {
        state_.actions().transcribeFile(std::filesystem::path(url.toLocalFile().toStdString()));
    }
    if (decision.accepted.isEmpty() && decision.skipped == 1) {
        state_.showToast("That isn't an audio or video file");
    } else if (decision.skipped > 0) {
        state_.showToast(transcribeSkippedToast(decision.skipped));
    }
    return !decision.accepted.isEmpty();
}

void TranscribeView::browse()
{
    FileChooser::OpenRequest request;
    request.title = "Choose audio or video to transcribe";
    request.allowsMultipleSelection = true;
    for (const QString& filter : TranscribeFormats::nameFilters()) {
        request.nameFilters.push_back(filter.toStdString());
    }
    for (const auto& path : chooser_.chooseFilesToOpen(request)) {
        state_.actions().transcribeFile(path);
    }
}

void TranscribeView::cancelRun(const TranscriptItem& item)
{
    if (state_.transcripts().cancelRun(item.id)) {
        state_.showToast("Stopped — nothing was saved for \"" + item.name + "\"");
    }
}

void TranscribeView::requestDelete(const TranscriptItem& item)
{
    TranscriptStore& store = state_.transcripts();
    state_.setConfirm(ConfirmRequest { QUuid::createUuid(), "Delete \"" + item.name + "\"?",
        "The transcript is removed from this list. The original file stays where it is.", "Delete",
        ToyButtonKind::danger, [&store, id = item.id] { store.deleteItem(id); } });
}

void TranscribeView::open(const TranscriptItem& item)
{
    if (!item.done || openedID_ == item.id) {
        return;
    }
    openedID_ = item.id;
    setShowExport(false);
    syncOpened();
}

void TranscribeView::goBack()
{
    if (!openedID_) {
        return;
    }
    openedID_.reset();
    setShowExport(false);
    syncOpened();
}

void TranscribeView::setShowExport(bool show)
{
    showExport_ = show;
    syncExportLayer();
}

void TranscribeView::runExport(TranscriptExportFormat format, const TranscriptItem& item)
{
    try {
        if (exporter_.exportTranscript(item.name, TranscriptPanel::shownText(item), format)) {
            state_.showToast("Exported as " + std::string(rawValue(format)));
        }
    } catch (const std::exception& failure) {
        transcribeViewLog().error("transcript export failed: {}", failure.what());
        state_.showToast("Couldn't export that file");
    }
}

std::optional<TranscriptItem> TranscribeView::openedItem() const
{
    if (!openedID_) {
        return std::nullopt;
    }
    const auto& items = state_.transcripts().items();
    auto found = std::find_if(
        items.begin(), items.end(), [this](const TranscriptItem& item) { return item.id == *openedID_; });
    if (found == items.end()) {
        return std::nullopt;
    }
    return *found;
}

std::vector<TranscriptRowView*> TranscribeView::rows() const
{
    std::vector<TranscriptRowView*> ordered;
    for (const TranscriptItem& item : state_.transcripts().items()) {
        auto found = rows_.find(item.id);
        if (found != rows_.end()) {
            ordered.push_back(found->second);
        }
    }
    return ordered;
}

bool TranscribeView::showsList() const
{
    return !list_->isHidden();
}

ExportMenu* TranscribeView::exportMenu() const
{
    return layer_ ? layer_->findChild<ExportMenu*>() : nullptr;
}

void TranscribeView::syncRows()
{
    const auto& items = state_.transcripts().items();
    std::map<QUuid, TranscriptRowView*> kept;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const TranscriptItem& item = items[index];
        bool isLast = index + 1 == items.size();
        TranscriptRowView* row = nullptr;
        auto found = rows_.find(item.id);
        if (found != rows_.end()) {
            row = found->second;
            rows_.erase(found);
            row->setItem(item, isLast);
        } else {
            QUuid id = item.id;
            auto lookUp = [this, id]() -> std::optional<TranscriptItem> {
                for (const TranscriptItem& current : state_.transcripts().items()) {
                    if (current.id == id) {
                        return current;
                    }
                }
                return std::nullopt;
            };
            row = new TranscriptRowView(ticker_, item, isLast,
                { [this, lookUp] {
                     if (auto current = lookUp()) {
                         open(*current);
                     }
                 },
                    [this, lookUp] {
                        if (auto current = lookUp()) {
                            requestDelete(*current);
                        }
                    },
                    [this, lookUp] {
                        if (auto current = lookUp()) {
                            cancelRun(*current);
                        }
                    } });
        }
        rowsLayout_->removeWidget(row);
        rowsLayout_->insertWidget(static_cast<int>(index), row);
        kept[item.id] = row;
    }
    for (auto& [id, row] : rows_) {
        rowsLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_ = std::move(kept);
}

void TranscribeView::syncOpened()
{
    auto item = openedItem();
    if (item) {
        if (panel_) {
            panel_->setItem(*item);
        } else {
            panel_ = new TranscriptPanel(ticker_, state_, *item, [this] { setShowExport(!showExport_); });
            openedLayout_->addWidget(panel_);
        }
    } else if (panel_) {
        openedLayout_->removeWidget(panel_);
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
    list_->setVisible(!item);
    opened_->setVisible(item.has_value());
    syncExportLayer();
}

void TranscribeView::syncExportLayer()
{
    bool wanted = showExport_ && panel_ && openedItem();
    escape_->setEnabled(wanted);
    if (!wanted) {
        closeExportLayer();
        return;
    }
    if (layer_) {
        return;
    }
    auto* layer = new TranscribeExportLayer([this] { setShowExport(false); }, this);
    auto* menu = new ExportMenu(
        [this](TranscriptExportFormat format) {
            auto item = openedItem();
            setShowExport(false);
            if (item) {
                runExport(format, *item);
            }
        },
        std::vector<TranscriptExportFormat>(
            transcriptExportMenuOrder.begin(), transcriptExportMenuOrder.end()),
        layer);
    layout()->activate();
    QAbstractButton& button = panel_->exportButton();
    QRectF anchor(QPointF(button.mapTo(this, QPoint(0, 0))), QSizeF(button.size()));
    QPointF origin = exportMenuOrigin(anchor, width());
    menu->setGeometry(static_cast<int>(origin.x()), static_cast<int>(origin.y()),
        static_cast<int>(exportMenuWidth), menu->sizeHint().height());
    layer->setGeometry(rect());
    layer->show();
    layer->raise();
    layer_ = layer;
}

void TranscribeView::closeExportLayer()
{
    if (layer_) {
        layer_->hide();
        layer_->deleteLater();
        layer_ = nullptr;
    }
}

void TranscribeView::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    if (layer_) {
        closeExportLayer();
        syncExportLayer();
    }
}

} // namespace tessary
