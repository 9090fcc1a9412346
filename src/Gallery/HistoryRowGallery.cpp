#include "Gallery/HistoryRowGallery.h"

#include "App/WMIcon.h"
#include "Components/FakeFileChooser.h"
#include "Components/KitContainer.h"
#include "Components/KitText.h"
#include "Components/RawFlipButton.h"
#include "Components/RowIconButton.h"
#include "Components/RowTextButton.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationRow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

namespace tessary {

namespace {

// A gallery page in the window's background colour, laid out as a grid.
class RowGalleryPage : public KitContainer {
public:
    RowGalleryPage()
    {
        grid = new QGridLayout(this);
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setHorizontalSpacing(22);
        grid->setVerticalSpacing(14);
    }

    void caption(const QString& text, int row, int column)
    {
        grid->addWidget(new KitText(text, Typography::font(Typography::Family::inter, 11, Typography::bold),
                            Theme::muted()),
            row, column, Qt::AlignLeft | Qt::AlignTop);
    }

    QGridLayout* grid;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

FrameTicker& rowGalleryTicker()
{
    return KitGalleryStage::shared().ticker();
}

AudioExtractor& rowGalleryExtractor()
{
    static QTemporaryDir folder;
    static FakeFileChooser chooser;
    static AudioExtractor extractor(chooser, folder.path().toStdString());
    return extractor;
}

void renderRowGalleryPage(QPainter& painter, QSize size, const std::function<void(RowGalleryPage&)>& build)
{
    RowGalleryPage page;
    page.resize(size);
    build(page);
    page.show();
    page.grid->activate();
    QApplication::processEvents();
    KitGalleryStage::shared().settle();
    page.render(&painter);
}

void paintRowButtons(QPainter& painter)
{
    renderRowGalleryPage(painter, { 560, 250 }, [](RowGalleryPage& page) {
        page.caption("rest", 0, 1);
        page.caption("hovered", 0, 2);
        page.caption("pressed", 0, 3);
        const std::vector<std::pair<QString, std::function<QWidget*()>>> looks {
            { "copy",
                [] {
                    return new RowIconButton(rowGalleryTicker(), WMIcon::copy(), 13, "Copy", "Copy", {});
                } },
            { "more", [] { return new RowTextButton(rowGalleryTicker(), "⋯", "More", "More", {}); } },
            { "compact flip", [] { return new RowTextButton(rowGalleryTicker(), "↩", "Flip", "Flip", {}); } },
            { "flip, clean",
                [] {
                    return new RawFlipButton(
                        rowGalleryTicker(), { .label = "AI", .icon = &WMIcon::undo() }, {});
                } },
            { "flip, raw",
                [] {
                    return new RawFlipButton(rowGalleryTicker(),
                        { .showingRaw = true, .label = "AI", .icon = &WMIcon::sparkle() }, {});
                } },
        };
        for (int i = 0; i < static_cast<int>(looks.size()); ++i) {
            const auto& [name, make] = looks[i];
            page.caption(name, i + 1, 0);
            page.grid->addWidget(make(), i + 1, 1, Qt::AlignLeft);
            page.grid->addWidget(KitGalleryStage::hoveredLater(make()), i + 1, 2, Qt::AlignLeft);
            page.grid->addWidget(KitGalleryStage::pressedLater(make()), i + 1, 3, Qt::AlignLeft);
        }
        page.grid->setColumnStretch(4, 1);
        page.grid->setRowStretch(static_cast<int>(looks.size()) + 1, 1);
    });
}

DictationEntry galleryRowEntry(std::string polished, std::string raw, bool rawBorn, bool showRaw)
{
    DictationEntry entry;
    entry.date = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(QDateTime(QDate(2026, 3, 4), QTime(15, 7)).toMSecsSinceEpoch()));
    entry.polished = std::move(polished);
    entry.raw = std::move(raw);
    entry.isRawBorn = rawBorn;
    entry.showRaw = showRaw;
    return entry;
}

std::vector<std::pair<QString, DictationEntry>> galleryRowStates()
{
    const std::string polished = "Send the report to Dana by Friday, and copy the finance team.";
    const std::string raw = "um send the report to dana by friday and uh copy the finance team";
    auto skipped = galleryRowEntry(raw, raw, true, false);
    skipped.polishPath = "loadFailed";
    auto selection = galleryRowEntry("Thanks for the quick reply. I'll review it today.",
        "thanks for quick reply ill review today", false, false);
    selection.source = "selection";
    std::string manyRaw;
    for (int i = 0; i < 801; ++i) {
        manyRaw += "w ";
    }
    auto beforeAfter = galleryRowEntry("The polished version of a very long take.", manyRaw, false, true);
    auto counted = galleryRowEntry(polished, raw, false, false);
    counted.wordCountStored = 1200;
    return {
        { "polished", counted },
        { "AI edits", galleryRowEntry(polished, raw, false, true) },
        { "raw-born", galleryRowEntry("send it to me now", "send it to me now please", true, false) },
        { "raw-born, raw", galleryRowEntry("send it to me now", "send it to me now please", true, true) },
        { "model skipped", skipped },
        { "selection take", selection },
        { "long take", beforeAfter },
    };
}

void paintRows(QPainter& painter, bool showsActions, QSize size)
{
    renderRowGalleryPage(painter, size, [showsActions](RowGalleryPage& page) {
        auto states = galleryRowStates();
        for (int i = 0; i < static_cast<int>(states.size()); ++i) {
            page.caption(states[i].first, i, 0);
            page.grid->addWidget(new DictationRow(rowGalleryTicker(), states[i].second, AIButtonVariant::wide,
                                     showsActions, KitGalleryStage::shared().state(), rowGalleryExtractor()),
                i, 1);
        }
        page.grid->setColumnStretch(1, 1);
        page.grid->setRowStretch(static_cast<int>(states.size()), 1);
    });
}

} // namespace

void HistoryRowGallery::addItems(Gallery& gallery)
{
    gallery.add({ "history-row-buttons", { 560, 250 }, paintRowButtons });
    gallery.add({ "history-rows", { 820, 900 }, [](QPainter& painter) {
                     paintRows(painter, true, { 820, 900 });
                 } });
    gallery.add({ "history-rows-without-actions", { 820, 820 }, [](QPainter& painter) {
                     paintRows(painter, false, { 820, 820 });
                 } });
}

} // namespace tessary
