#include "Gallery/ComponentsGallery.h"

#include "App/WMIcon.h"
#include "Components/ActiveTag.h"
#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/ConfirmDialogView.h"
#include "Components/DateChip.h"
#include "Components/DownloadBar.h"
#include "Components/GroupHeader.h"
#include "Components/IconButton.h"
#include "Components/KbdChip.h"
#include "Components/KitContainer.h"
#include "Components/KitText.h"
#include "Components/MoreMenuRow.h"
#include "Components/MoreMenuView.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/SelChip.h"
#include "Components/SettingsRow.h"
#include "Components/StatBand.h"
#include "Components/ToastView.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/UpdateQuickActions.h"
#include "Components/WMTextField.h"
#include "Components/WMToggle.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Maker/UpdateController.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

namespace tessary {

namespace {

// A page of the gallery in the window's background colour.
class KitGalleryPage : public KitContainer {
public:
    KitGalleryPage()
    {
        grid = new QGridLayout(this);
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setHorizontalSpacing(22);
        grid->setVerticalSpacing(18);
    }

    void cell(
        QWidget* widget, int row, int column, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
    {
        grid->addWidget(widget, row, column, alignment);
    }

    void caption(const QString& text, int row, int column)
    {
        cell(new KitText(
                 text, Typography::font(Typography::Family::inter, 11, Typography::bold), Theme::muted()),
            row, column);
    }

    QGridLayout* grid;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

KitGalleryStage& kitStage()
{
    return KitGalleryStage::shared();
}

FrameTicker& kitTicker()
{
    return kitStage().ticker();
}

// Builds a page, lays it out and shows it offscreen, puts its controls into their states, lets every
// animation settle and paints it.
void renderKitPage(QPainter& painter, QSize size, const std::function<void(KitGalleryPage&)>& build)
{
    KitGalleryPage page;
    page.resize(size);
    build(page);
    page.show();
    page.grid->activate();
    QApplication::processEvents();
    kitStage().settle();
    page.render(&painter);
}

Binding<bool> kitFixedSwitch(bool on)
{
    return { [on] { return on; }, [](bool) {}, {} };
}

Binding<int> kitFixedIndex(int index)
{
    return { [index] { return index; }, [](int) {}, {} };
}

Binding<QString> kitFixedText(QString text)
{
    return { [text] { return text; }, [](QString) {}, {} };
}

void paintToyButtons(QPainter& painter)
{
    renderKitPage(painter, { 900, 330 }, [](KitGalleryPage& page) {
        const std::vector<std::pair<QString, ToyButtonKind>> kinds { { "primary", ToyButtonKind::primary },
            { "lite", ToyButtonKind::lite }, { "danger", ToyButtonKind::danger },
            { "yellow", ToyButtonKind::yellow } };
        page.caption("rest", 0, 1);
        page.caption("hovered", 0, 2);
        page.caption("pressed", 0, 3);
        page.caption("long title", 0, 4);
        page.caption("with symbol", 0, 5);
        for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
            auto [name, kind] = kinds[i];
            page.caption(name, i + 1, 0);
            page.cell(new ToyButton(kitTicker(), "Save", kind), i + 1, 1);
            page.cell(KitGalleryStage::hoveredLater(new ToyButton(kitTicker(), "Save", kind)), i + 1, 2);
            page.cell(KitGalleryStage::pressedLater(new ToyButton(kitTicker(), "Save", kind)), i + 1, 3);
            page.cell(new ToyButton(kitTicker(), "Erase every recording and transcript", kind), i + 1, 4);
            auto* withSymbol = new ToyButton(kitTicker(), "Install update", kind);
            withSymbol->setSymbol(Symbol::named("arrow.clockwise"));
            page.cell(withSymbol, i + 1, 5);
        }
        page.grid->setColumnStretch(6, 1);
        page.grid->setRowStretch(5, 1);
    });
}

void paintIconButtons(QPainter& painter)
{
    renderKitPage(painter, { 640, 230 }, [](KitGalleryPage& page) {
        page.caption("rest", 0, 1);
        page.caption("hovered", 0, 2);
        page.caption("pressed", 0, 3);
        page.caption("fixed width 44", 0, 4);
        page.caption("glyph", 1, 0);
        page.caption("text", 2, 0);
        page.caption("long text", 3, 0);
        auto glyph = [] { return new IconButton(kitTicker(), std::nullopt, {}, &WMIcon::copy()); };
        auto text = [] { return new IconButton(kitTicker(), std::nullopt, {}, QStringLiteral("Edit")); };
        auto longText
            = [] { return new IconButton(kitTicker(), std::nullopt, {}, QStringLiteral("Show in folder")); };
        page.cell(glyph(), 1, 1);
        page.cell(KitGalleryStage::hoveredLater(glyph()), 1, 2);
        page.cell(KitGalleryStage::pressedLater(glyph()), 1, 3);
        page.cell(new IconButton(kitTicker(), 44.0, {}, &WMIcon::undo()), 1, 4);
        page.cell(text(), 2, 1);
        page.cell(KitGalleryStage::hoveredLater(text()), 2, 2);
        page.cell(KitGalleryStage::pressedLater(text()), 2, 3);
        page.cell(new IconButton(kitTicker(), 44.0, {}, QStringLiteral("Edit")), 2, 4);
        page.cell(longText(), 3, 1);
        page.cell(KitGalleryStage::hoveredLater(longText()), 3, 2);
        page.cell(KitGalleryStage::pressedLater(longText()), 3, 3);
        page.grid->setColumnStretch(5, 1);
        page.grid->setRowStretch(4, 1);
    });
}

void paintSwitchesAndSegments(QPainter& painter)
{
    renderKitPage(painter, { 640, 300 }, [](KitGalleryPage& page) {
        page.caption("switch off", 0, 0);
        page.cell(new WMToggle(kitTicker(), kitFixedSwitch(false)), 0, 1);
        page.caption("switch on", 1, 0);
        page.cell(new WMToggle(kitTicker(), kitFixedSwitch(true)), 1, 1);
        page.caption("first chosen", 2, 0);
        page.cell(new SegControl(kitTicker(), { "Today", "Week", "Month", "All" }, kitFixedIndex(0)), 2, 1);
        page.caption("last chosen", 3, 0);
        page.cell(new SegControl(kitTicker(), { "Today", "Week", "Month", "All" }, kitFixedIndex(3)), 3, 1);
        page.caption("out of range", 4, 0);
        page.cell(new SegControl(kitTicker(), { "Paste", "Type" }, kitFixedIndex(5)), 4, 1);
        page.caption("one item, long", 5, 0);
        page.cell(new SegControl(kitTicker(), { "Automatic (system input)" }, kitFixedIndex(0)), 5, 1);
        page.grid->setColumnStretch(2, 1);
        page.grid->setRowStretch(6, 1);
    });
}

void paintChips(QPainter& painter)
{
    renderKitPage(painter, { 640, 260 }, [](KitGalleryPage& page) {
        page.caption("key chips", 0, 0);
        page.cell(new KbdChip("Right Ctrl"), 0, 1);
        page.cell(new KbdChip("Space"), 0, 2);
        page.caption("selection chip", 1, 0);
        page.cell(
            new SelChip({}, { new KbdChip("Right Ctrl"), SelChip::text("Change") }), 1, 1, Qt::AlignLeft);
        page.cell(
            KitGalleryStage::hoveredLater(new SelChip({}, { SelChip::text("Hovered: no look of its own") })),
            1, 2);
        page.caption("date chips", 2, 0);
        page.cell(new DateChip("TODAY"), 2, 1);
        page.cell(new DateChip("MONDAY, 14 DECEMBER"), 2, 2);
        page.caption("active tag", 3, 0);
        page.cell(new ActiveTag("ACTIVE"), 3, 1);
        page.grid->setColumnStretch(3, 1);
        page.grid->setRowStretch(4, 1);
    });
}

void paintStatBand(QPainter& painter)
{
    renderKitPage(painter, { 720, 380 }, [](KitGalleryPage& page) {
        auto* column = new KitContainer;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new StatBand({ { "12,480", "WORDS", true }, { "318", "DICTATIONS", false },
            { "2h 14m", "TIME SAVED", false } }));
        layout->addWidget(
            new StatBand({ { "1,234,567,890,123", "A VALUE TOO LONG FOR ITS CELL, SHRUNK THEN CUT", false },
                { "7", "ONE", false } }));
        layout->addWidget(new StatBand({ { "42", "A SINGLE CELL", false } }));
        page.cell(column, 0, 0, Qt::AlignTop);
        page.grid->setColumnStretch(0, 1);
        page.grid->setRowStretch(1, 1);
    });
}

void paintCards(QPainter& painter)
{
    renderKitPage(painter, { 720, 640 }, [](KitGalleryPage& page) {
        AppState& state = kitStage().state();
        auto* column = new KitContainer;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new PaneHeader(state, "Advanced",
            "The expert drawer. A longer explanation wraps onto a second line when the page column is "
            "narrow, "
            "and it is never cut off at the bottom."));
        auto* card = new ToyCard;
        card->addContent(new CardTitle("Behaviour"));
        card->addContent(new CardNote("How the application starts and how it shows itself."));
        card->addContent(new SettingsRow(
            state, "Launch at login", std::nullopt, false, new WMToggle(kitTicker(), kitFixedSwitch(true))));
        card->addContent(new SettingsRow(state, "Insert method",
            QStringLiteral(
                "How text reaches the focused field: pasted through the clipboard, or typed key by key "
                "where pasting is not allowed."),
            false, new SegControl(kitTicker(), { "Paste", "Type" }, kitFixedIndex(0))));
        card->addContent(new SettingsRow(state, "Recordings folder", std::nullopt, true,
            new ToyButton(kitTicker(), "Show", ToyButtonKind::lite)));
        layout->addWidget(card);
        auto* flush = new ToyCard(ToyCard::defaultPadding(), 0);
        flush->addContent(new CardTitle("A card with no margin below"));
        layout->addWidget(flush);
        layout->addWidget(new GroupHeader("TODAY", QStringLiteral("12 DICTATIONS")));
        layout->addWidget(new GroupHeader("YESTERDAY", std::nullopt));
        page.cell(column, 0, 0, Qt::AlignTop);
        page.grid->setColumnStretch(0, 1);
        page.grid->setRowStretch(1, 1);
    });
}

void paintTextFields(QPainter& painter)
{
    renderKitPage(painter, { 640, 330 }, [](KitGalleryPage& page) {
        page.caption("placeholder", 0, 0);
        page.cell(new WMTextField(kitTicker(), "Add a word or phrase", kitFixedText({})), 0, 1, {});
        page.caption("with text", 1, 0);
        page.cell(new WMTextField(kitTicker(), "Add a word or phrase", kitFixedText("Kubernetes")), 1, 1, {});
        page.caption("with symbol", 2, 0);
        page.cell(new WMTextField(kitTicker(), "Search history", kitFixedText({}), {}, "magnifyingglass"), 2,
            1, {});
        page.caption("focused", 3, 0);
        auto* focused = new WMTextField(
            kitTicker(), "Search history", kitFixedText("meeting notes"), {}, "magnifyingglass");
        page.cell(focused, 3, 1, {});
        QMetaObject::invokeMethod(
            qApp, [focused] { focused->editor().setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        page.caption("long text", 4, 0);
        page.cell(new WMTextField(kitTicker(), "Describe the problem",
                      kitFixedText("A text far longer than the field can show scrolls inside the box")),
            4, 1, {});
        page.grid->setColumnStretch(1, 1);
        page.grid->setRowStretch(5, 1);
    });
}

void paintDownloadBars(QPainter& painter)
{
    renderKitPage(painter, { 560, 340 }, [](KitGalleryPage& page) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const std::vector<std::tuple<QString, double, QString>> bars {
            { "0", 0, "0 MB of 640 MB" }, { "0.35", 0.35, "224 MB of 640 MB" },
            { "1", 1, "640 MB of 640 MB" }, { "not a number", nan, "Waiting" }, { "1.7", 1.7, "Done" },
            { "long caption", 0.6, "384 MB of 640 MB — 12.4 MB/s, about 20 seconds left on this connection" }
        };
        for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
            const auto& [name, fraction, caption] = bars[i];
            page.caption(name, i, 0);
            page.cell(new DownloadBar(kitTicker(), fraction, caption, 220), i, 1);
        }
        page.grid->setColumnStretch(2, 1);
        page.grid->setRowStretch(static_cast<int>(bars.size()), 1);
    });
}

void paintToasts(QPainter& painter)
{
    renderKitPage(painter, { 720, 160 }, [](KitGalleryPage& page) {
        page.cell(new ToastView("Copied to clipboard"), 0, 0);
        page.cell(
            new ToastView("The app update is not ready yet. A long toast widens the toast itself."), 1, 0);
        page.grid->setColumnStretch(1, 1);
        page.grid->setRowStretch(2, 1);
    });
}

// A page of controls under a confirmation dialog.
void paintDialog(QPainter& painter, ConfirmRequest request)
{
    renderKitPage(painter, { 720, 420 }, [request](KitGalleryPage& page) {
        page.caption("the page beneath", 0, 0);
        page.cell(new ToyButton(kitTicker(), "Delete", ToyButtonKind::danger), 1, 0);
        page.cell(new WMToggle(kitTicker(), kitFixedSwitch(true)), 1, 1);
        page.grid->setColumnStretch(2, 1);
        page.grid->setRowStretch(2, 1);
        new ConfirmDialogView(
            kitTicker(), request, [] {}, &page);
    });
}

void paintPrimaryDialog(QPainter& painter)
{
    paintDialog(painter,
        { QUuid::createUuid(), "Switch the cleanup model off?",
            "Dictations are then inserted as they were heard.", "Switch off", ToyButtonKind::primary, {} });
}

void paintDangerDialog(QPainter& painter)
{
    paintDialog(painter,
        { QUuid::createUuid(), "Erase every recording and every transcript kept on this computer, for good?",
            "This removes 318 dictations, their recordings and the file transcripts. It cannot be undone, "
            "and "
            "nothing is kept in a trash folder.",
            "Erase everything", ToyButtonKind::danger, {} });
}

void paintMenu(QPainter& painter)
{
    renderKitPage(painter, { 900, 240 }, [](KitGalleryPage& page) {
        auto item = [](const char* label, bool destructive) {
            return MoreMenuItem { QUuid::createUuid(), label, destructive, {} };
        };
        page.caption("at rest", 0, 0);
        page.caption("a row hovered", 0, 1);
        page.caption("the destructive row hovered", 0, 2);
        page.caption("empty", 0, 3);
        page.cell(new MoreMenuView(kitTicker(),
                      { QUuid::createUuid(), {},
                          { item("Copy text", false),
                              item("Move this dictation to another day with its recording", false),
                              item("Delete", true) } },
                      [] {}),
            1, 0, Qt::AlignTop);
        auto* hoveredMenu = new MoreMenuView(kitTicker(),
            { QUuid::createUuid(), {},
                { item("Copy text", false), item("Show in folder", false), item("Delete", true) } },
            [] {});
        KitGalleryStage::hoveredLater(hoveredMenu->rows()[1]);
        page.cell(hoveredMenu, 1, 1, Qt::AlignTop);
        auto* hoveredDelete = new MoreMenuView(kitTicker(),
            { QUuid::createUuid(), {}, { item("Copy text", false), item("Delete", true) } }, [] {});
        KitGalleryStage::hoveredLater(hoveredDelete->rows()[1]);
        page.cell(hoveredDelete, 1, 2, Qt::AlignTop);
        page.cell(new MoreMenuView(kitTicker(), { QUuid::createUuid(), {}, {} }, [] {}), 1, 3, Qt::AlignTop);
        page.grid->setColumnStretch(4, 1);
        page.grid->setRowStretch(2, 1);
    });
}

void paintUpdateActions(QPainter& painter)
{
    renderKitPage(painter, { 560, 220 }, [](KitGalleryPage& page) {
        struct Offer {
            QString name;
            bool ready;
            bool model;
        };
        const std::vector<Offer> offers { { "both offered", true, true }, { "app update only", true, false },
            { "model only", false, true }, { "neither (empty)", false, false } };
        for (int i = 0; i < static_cast<int>(offers.size()); ++i) {
            auto* updates = new UpdateController(false, &page);
            updates->setAppUpdateReady(offers[i].ready);
            updates->setShowsModelUpdate(offers[i].model);
            page.caption(offers[i].name, i, 0);
            page.cell(new UpdateQuickActions(kitTicker(), kitStage().state(), *updates), i, 1);
        }
        page.grid->setColumnStretch(2, 1);
        page.grid->setRowStretch(static_cast<int>(offers.size()), 1);
    });
}

} // namespace

void ComponentsGallery::addItems(Gallery& gallery)
{
    gallery.add({ "kit-toy-buttons", { 900, 330 }, paintToyButtons });
    gallery.add({ "kit-icon-buttons", { 640, 230 }, paintIconButtons });
    gallery.add({ "kit-switches-segments", { 640, 300 }, paintSwitchesAndSegments });
    gallery.add({ "kit-chips", { 640, 260 }, paintChips });
    gallery.add({ "kit-stat-band", { 720, 380 }, paintStatBand });
    gallery.add({ "kit-cards-rows", { 720, 640 }, paintCards });
    gallery.add({ "kit-text-fields", { 640, 330 }, paintTextFields });
    gallery.add({ "kit-download-bars", { 560, 340 }, paintDownloadBars });
    gallery.add({ "kit-toasts", { 720, 160 }, paintToasts });
    gallery.add({ "kit-dialog-primary", { 720, 420 }, paintPrimaryDialog });
    gallery.add({ "kit-dialog-danger", { 720, 420 }, paintDangerDialog });
    gallery.add({ "kit-menu", { 900, 240 }, paintMenu });
    gallery.add({ "kit-update-actions", { 560, 220 }, paintUpdateActions });
}

} // namespace tessary
