#pragma once

#include "Components/KitContainer.h"
#include "Components/PageFactory.h"
#include "Data/TranscriptItem.h"
#include "Pages/TranscriptExportFormat.h"
#include "Pages/TranscriptExporter.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QUuid>

#include <map>
#include <optional>

class QShortcut;
class QVBoxLayout;

namespace tessary {

class AppState;
class ExportMenu;
class FileChooser;
class FrameTicker;
class KitText;
class ToyButton;
class TranscribeDropTarget;
class TranscriptPanel;
class TranscriptRowView;

// The Transcribe page: a drop zone and the list of jobs and transcripts, or one opened transcript with its
// export menu. It keeps only what it shows; every change goes through the command table, the transcript
// store, the state's toasts and confirmations, and the exporter.
class TranscribeView final : public KitContainer {
    Q_OBJECT

public:
    static constexpr double exportMenuWidth = 132;

    TranscribeView(FrameTicker& ticker, AppState& state, FileChooser& chooser, QWidget* parent = nullptr);
    ~TranscribeView() override;

    // The page factory's builder of this page, choosing files through `chooser`.
    static PageFactory::Builder builder(FileChooser& chooser);

    // The top-left corner of the export menu for the Export button's frame on a page `pageWidth` wide.
    static QPointF exportMenuOrigin(const QRectF& anchor, double pageWidth);

    // Starts a transcription for every acceptable file, reports what was skipped; true when one was taken.
    bool handleDrop(const QList<QUrl>& urls);
    void browse();
    void cancelRun(const TranscriptItem& item);
    void requestDelete(const TranscriptItem& item);
    void open(const TranscriptItem& item);
    void goBack();
    void setShowExport(bool show);
    void runExport(TranscriptExportFormat format, const TranscriptItem& item);

    const std::optional<QUuid>& openedID() const { return openedID_; }
    // The opened transcript, looked up in the store now.
    std::optional<TranscriptItem> openedItem() const;
    bool showExport() const { return showExport_; }

    TranscribeDropTarget& dropTarget() const { return *dropTarget_; }
    // The rows in list order.
    std::vector<TranscriptRowView*> rows() const;
    KitText& emptyText() const { return *emptyText_; }
    bool showsList() const;
    ToyButton& backButton() const { return *back_; }
    TranscriptPanel* panel() const { return panel_; }
    // The open export menu, or none.
    ExportMenu* exportMenu() const;
    QWidget* exportLayer() const { return layer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncRows();
    void syncOpened();
    void syncExportLayer();
    void closeExportLayer();

    FrameTicker& ticker_;
    AppState& state_;
    FileChooser& chooser_;
    TranscriptExporter exporter_;
    std::optional<QUuid> openedID_;
    bool showExport_ = false;
    QWidget* list_ = nullptr;
    TranscribeDropTarget* dropTarget_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::map<QUuid, TranscriptRowView*> rows_;
    KitText* emptyText_ = nullptr;
    QWidget* opened_ = nullptr;
    QVBoxLayout* openedLayout_ = nullptr;
    ToyButton* back_ = nullptr;
    TranscriptPanel* panel_ = nullptr;
    QPointer<QWidget> layer_;
    QShortcut* escape_ = nullptr;
};

} // namespace tessary
