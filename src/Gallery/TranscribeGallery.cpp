#include "Gallery/TranscribeGallery.h"

#include "Components/FakeFileChooser.h"
#include "Components/KitContainer.h"
#include "Data/TranscriptStore.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Pages/TranscribeView.h"
#include "Pages/TranscriptPanel.h"
#include "Pages/TranscriptRowView.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace tessary {

namespace {

// The page on the window's background, padded as the main window pads its pages.
class TranscribeGalleryBackdrop final : public KitContainer {
protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

void transcribeGallerySettle()
{
    for (int round = 0; round < 2; ++round) {
        QApplication::processEvents();
        KitGalleryStage::shared().settle();
    }
    QApplication::processEvents();
}

void paintTranscribePage(QPainter& painter, QSize size, const std::function<void(TranscriptStore&)>& fill,
    const std::function<void(TranscribeView&)>& arrange)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    TranscriptStore& store = stage.state().transcripts();
    store.eraseEverything();
    fill(store);
    static FakeFileChooser chooser;
    TranscribeGalleryBackdrop backdrop;
    auto* layout = new QVBoxLayout(&backdrop);
    layout->setContentsMargins(28, 24, 28, 24);
    auto* page = new TranscribeView(stage.ticker(), stage.state(), chooser);
    layout->addWidget(page);
    backdrop.resize(size);
    backdrop.show();
    transcribeGallerySettle();
    if (arrange) {
        arrange(*page);
        transcribeGallerySettle();
    }
    painter.drawPixmap(0, 0, backdrop.grab());
    stage.state().setToast(std::nullopt);
    store.eraseEverything();
}

QUuid transcribeGalleryFinished(TranscriptStore& store, const std::string& name, std::string text,
    std::optional<std::string> raw = std::nullopt, std::optional<std::string> notice = std::nullopt)
{
    QUuid id = store.begin(name, 0, "en-GB", TranscriptPhase::transcribing);
    store.complete(id, std::move(text), std::move(raw), 3725, std::move(notice));
    return id;
}

void fillTranscribeGalleryRows(TranscriptStore& store)
{
    transcribeGalleryFinished(store, "standup-notes.m4a", "Short standup.", std::nullopt,
        "The cleanup stopped early; part of the text is as recognised.");
    transcribeGalleryFinished(store,
        "a-very-long-recording-of-the-quarterly-planning-meeting-with-everyone-final-v2.mp4", "Plans.");
    QUuid filling = store.begin("lecture-week-3.mov", 1260, "en", TranscriptPhase::transcribing);
    store.updateProgress(filling, 0.62);
    store.begin("voice-memo.wav", 14, "en", TranscriptPhase::transcribing);
    store.begin("interview.mp3", 0, "en", TranscriptPhase::queued);
}

const char* transcribeGallerySample = "We agreed to ship the export menu this week. Maria takes the Markdown "
                                      "writer, and the PDF layout follows once the fonts are settled. Next "
                                      "review is on Thursday, after the demo.";

void openTranscribeGalleryFirst(TranscribeView& page)
{
    auto rows = page.rows();
    if (!rows.empty()) {
        page.open(rows.front()->item());
    }
}

} // namespace

void TranscribeGallery::addItems(Gallery& gallery)
{
    const QSize size { 760, 700 };
    gallery.add({ "transcribe-empty", size,
        [size](QPainter& painter) { paintTranscribePage(painter, size, [](TranscriptStore&) {}, {}); } });
    gallery.add({ "transcribe-rows", { 760, 820 }, [](QPainter& painter) {
                     paintTranscribePage(
                         painter, { 760, 820 }, fillTranscribeGalleryRows, [](TranscribeView& page) {
                             auto rows = page.rows();
                             if (rows.size() > 3) {
                                 KitGalleryStage::hover(*rows[3]);
                             }
                         });
                 } });
    gallery.add(
        { "transcribe-opened-raw", size, [size](QPainter& painter) {
             paintTranscribePage(
                 painter, size,
                 [](TranscriptStore& store) {
                     QUuid id
                         = transcribeGalleryFinished(store, "planning-meeting.m4a", transcribeGallerySample,
                             "so um we agreed to ship the export menu this week uh maria takes the markdown "
                             "writer and the pdf layout follows once the fonts are settled",
                             "The cleanup stopped early; part of the text is as recognised.");
                     store.toggleRaw(id);
                 },
                 openTranscribeGalleryFirst);
         } });
    gallery.add({ "transcribe-export-menu", size, [size](QPainter& painter) {
                     paintTranscribePage(
                         painter, size,
                         [](TranscriptStore& store) {
                             transcribeGalleryFinished(
                                 store, "planning-meeting.m4a", transcribeGallerySample);
                         },
                         [](TranscribeView& page) {
                             openTranscribeGalleryFirst(page);
                             QApplication::processEvents();
                             page.setShowExport(true);
                         });
                 } });
}

} // namespace tessary
