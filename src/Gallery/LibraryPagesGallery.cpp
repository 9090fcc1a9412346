#include "Gallery/LibraryPagesGallery.h"

#include "Components/FakeFileChooser.h"
#include "Components/PageFactory.h"
#include "Components/RootView.h"
#include "Data/JSONFileStore.h"
#include "Data/ReplacementStore.h"
#include "Data/SaveFailureNotice.h"
#include "Data/StoreEnvironment.h"
#include "Data/VocabStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Maker/UpdateController.h"
#include "Pages/AudioExtractor.h"
#include "Pages/HistoryView.h"
#include "Pages/HomeView.h"
#include "Pages/LibraryPages.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"

#include <QApplication>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace tessary {

namespace {

using LibraryGalleryTime = std::chrono::system_clock::time_point;

// Wednesday 10 June 2026, 08:20 UTC.
constexpr std::chrono::seconds libraryGalleryNow { 1781079600 };

LibraryGalleryTime libraryGalleryAt(int daysBack, int minutesBack)
{
    return LibraryGalleryTime(libraryGalleryNow) - std::chrono::hours(24 * daysBack)
        - std::chrono::minutes(minutesBack);
}

// The stores and the clock the pictures run on: never advanced, so nothing is saved and no tick moves Home.
struct LibraryGalleryWorld {
    LibraryGalleryWorld()
    {
        clock.setWallTime(LibraryGalleryTime(libraryGalleryNow));
        LibraryPages::install(pages, vocabulary, replacements, extractor);
    }

    ManualClock clock;
    QTemporaryDir folder;
    MemorySettingsStore settings;
    platform::FakeKeychain keychain;
    platform::KeychainStore keys { keychain, settings };
    JSONFileStore files { keys, std::vector { std::filesystem::path(folder.path().toStdString()) } };
    SaveFailureNotice notice { [](const std::string&) {} };
    StoreEnvironment environment { files, clock, notice, std::filesystem::path(folder.path().toStdString()) };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, std::filesystem::path(folder.path().toStdString()) };
    PageFactory pages;
};

LibraryGalleryWorld& libraryGalleryWorld()
{
    static LibraryGalleryWorld world;
    return world;
}

DictationEntry libraryGalleryTake(
    std::string polished, std::string raw, LibraryGalleryTime date, double seconds)
{
    DictationEntry entry;
    entry.polished = std::move(polished);
    entry.raw = std::move(raw);
    entry.date = date;
    entry.durationSec = seconds;
    entry.isRawBorn = entry.raw == entry.polished;
    return entry;
}

std::vector<DictationEntry> libraryGalleryHistory()
{
    return {
        libraryGalleryTake("Can we move the design review to Thursday at two? I'd like Ana to join us.",
            "um can we move the design review to thursday at two i'd like ana to join us",
            libraryGalleryAt(0, 12), 6.5),
        libraryGalleryTake("Booked a table at Café Noir for Friday.",
            "booked a table at cafe noir for friday", libraryGalleryAt(0, 95), 3.2),
        libraryGalleryTake("Remember to send the invoice to the Quarkus team before the end of the month.",
            "remember to send the invoice to the quarkus team before the end of the month",
            libraryGalleryAt(1, 40), 5.1),
        libraryGalleryTake("Draft: thanks for the quick turnaround on the contract, everything looks good.",
            "draft thanks for the quick turnaround on the contract everything looks good",
            libraryGalleryAt(3, 0), 5.8),
        libraryGalleryTake("Pick up the parcel from the post office.",
            "Pick up the parcel from the post office.", libraryGalleryAt(9, 0), 2.4),
    };
}

// The window is tall enough for a filled list to show every day it holds, so the 7 days and All ranges
// differ in the picture as they do on screen.
constexpr QSize libraryGalleryWindow { 1060, 720 };
constexpr QSize libraryGalleryTallWindow { 1060, 1060 };

struct LibraryGalleryShot {
    Pane pane;
    bool filled;
    std::function<void(RootView& root)> arrange;
    QSize size = libraryGalleryWindow;
};

void libraryGalleryFill(AppState& state, LibraryGalleryWorld& world, bool filled)
{
    state.sessions().setEntries(filled ? libraryGalleryHistory() : std::vector<DictationEntry> {});
    std::vector<VocabRow> words;
    std::vector<ReplacementRow> rules;
    if (filled) {
        auto now = LibraryGalleryTime(libraryGalleryNow);
        words = { VocabRow { QUuid::createUuid(), "Tessary", std::nullopt, {} },
            VocabRow { QUuid::createUuid(), "Ana Lindqvist", now - std::chrono::hours(50), {} },
            VocabRow { QUuid::createUuid(), "Quarkus", now - std::chrono::minutes(7), {} },
            VocabRow { QUuid::createUuid(),
                "Bundesanstalt für Finanzdienstleistungsaufsicht und Verbraucherschutz im "
                "europäischen Wirtschaftsraum, Referat für grenzüberschreitende Zahlungsdienste",
                now - std::chrono::hours(24 * 40), {} },
            VocabRow { QUuid::createUuid(), "Café Noir", now - std::chrono::seconds(20), {} } };
        rules = { ReplacementRow { QUuid::createUuid(), "my site", "https://example.org", true },
            ReplacementRow { QUuid::createUuid(), "my signature",
                "Best regards, Ana Lindqvist · Product design · "
                "https://example.org/team/ana-lindqvist/profile",
                true },
            ReplacementRow { QUuid::createUuid(), "address block for the invoices of the Quarkus project",
                "Quarkus GmbH, Musterstraße 12, 10115 Berlin", false } };
    }
    world.vocabulary.setRows(std::move(words));
    world.replacements.setRows(std::move(rules));
}

void paintLibraryPage(QPainter& painter, const LibraryGalleryShot& shot)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    LibraryGalleryWorld& world = libraryGalleryWorld();
    AppState& state = stage.state();
    state.setPolishEnabled(shot.filled);
    libraryGalleryFill(state, world, shot.filled);
    state.setPane(shot.pane);
    UpdateController updates;
    RootView root(stage.ticker(), state, updates, world.clock, world.pages);
    root.resize(shot.size);
    root.show();
    QApplication::processEvents();
    stage.settle();
    if (shot.arrange) {
        shot.arrange(root);
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            stage.settle();
        }
    }
    QApplication::processEvents();
    painter.drawPixmap(0, 0, root.grab());
    state.setPane(Pane::home);
    state.setPolishEnabled(true);
    libraryGalleryFill(state, world, false);
    stage.settle();
}

template <typename Page>
std::function<void(RootView&)> libraryGalleryOnPage(std::function<void(Page&)> arrange)
{
    return [arrange = std::move(arrange)](RootView& root) {
        if (auto* page = root.findChild<Page*>()) {
            arrange(*page);
        }
    };
}

void addLibraryShot(Gallery& gallery, const char* name, LibraryGalleryShot shot)
{
    gallery.add({ name, shot.size, [shot](QPainter& painter) { paintLibraryPage(painter, shot); } });
}

} // namespace

void LibraryPagesGallery::addItems(Gallery& gallery)
{
    addLibraryShot(gallery, "home-empty", { Pane::home, false, {} });
    addLibraryShot(gallery, "home-today", { Pane::home, true, {} });
    addLibraryShot(gallery, "home-7-days",
        { Pane::home, true, libraryGalleryOnPage<HomeView>([](HomeView& page) { page.setRangeIndex(1); }),
            libraryGalleryTallWindow });
    addLibraryShot(gallery, "home-all",
        { Pane::home, true, libraryGalleryOnPage<HomeView>([](HomeView& page) { page.setRangeIndex(2); }),
            libraryGalleryTallWindow });
    addLibraryShot(gallery, "history-empty", { Pane::history, false, {} });
    addLibraryShot(gallery, "history-filled", { Pane::history, true, {}, libraryGalleryTallWindow });
    addLibraryShot(gallery, "history-search",
        { Pane::history, true, libraryGalleryOnPage<HistoryView>([](HistoryView& page) {
             page.setQuery(QStringLiteral("CAFÉ"));
         }) });
    addLibraryShot(gallery, "history-no-matches",
        { Pane::history, true, libraryGalleryOnPage<HistoryView>([](HistoryView& page) {
             page.setQuery(QStringLiteral("  quarterly forecast "));
         }) });
    addLibraryShot(gallery, "vocabulary-empty", { Pane::vocabulary, false, {} });
    addLibraryShot(gallery, "vocabulary-filled", { Pane::vocabulary, true, {} });
    addLibraryShot(gallery, "replacements-empty", { Pane::replacements, false, {} });
    addLibraryShot(gallery, "replacements-filled", { Pane::replacements, true, {} });
}

} // namespace tessary
