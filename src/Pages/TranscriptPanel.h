#pragma once

#include "Components/KitContainer.h"
#include "Data/TranscriptItem.h"

#include <QAbstractButton>
#include <QRect>

#include <functional>

namespace tessary {

class AppState;
class FrameTicker;
class IconButton;
class KitText;
class RawFlipButton;
class TranscriptNameLabel;

// The opened transcript: a card with a header (name, language tag, duration, copy, the raw flip when there
// is an exact transcription, and Export), the notice when there is one, and the text. It acts through the
// command table (copy), the transcript store (flip) and the state's toasts; Export only asks the page to
// open or close its menu.
class TranscriptPanel final : public KitContainer {
    Q_OBJECT

public:
    static constexpr double bodyMeasure = 620;

    TranscriptPanel(FrameTicker& ticker, AppState& state, TranscriptItem item,
        std::function<void()> toggleExport, QWidget* parent = nullptr);

    void setItem(TranscriptItem item);
    const TranscriptItem& item() const { return item_; }

    // The first two characters of the language, upper-cased: "en-GB" gives "EN".
    static QString languageTag(const std::string& language);
    // The text the panel shows and copies: the exact transcription while it is shown, else the cleaned-up
    // one.
    static const std::string& shownText(const TranscriptItem& item);
    // What the body reads: the shown text, or "—" when it is empty.
    static QString bodyText(const TranscriptItem& item);

    void copyTranscript();
    void flip();

    QAbstractButton& exportButton() const { return *export_; }
    IconButton& copyButton() const { return *copy_; }
    // The flip button; hidden when the item has no exact transcription.
    RawFlipButton& flipButton() const { return *flip_; }
    TranscriptNameLabel& nameLabel() const { return *name_; }
    QWidget& tag() const { return *tag_; }
    QString tagCode() const;
    KitText& durationText() const { return *duration_; }
    KitText& noticeText() const { return *notice_; }
    bool showsNotice() const;
    // Whether the body shows the exact transcription, set in muted italics.
    bool bodyIsRaw() const;
    QWidget& body() const { return *body_; }
    const QString& shownBody() const { return bodyShown_; }

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QWidget* buildHeader(FrameTicker& ticker);

    AppState& state_;
    TranscriptItem item_;
    TranscriptNameLabel* name_ = nullptr;
    QWidget* tag_ = nullptr;
    KitText* duration_ = nullptr;
    IconButton* copy_ = nullptr;
    RawFlipButton* flip_ = nullptr;
    QAbstractButton* export_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* noticeHolder_ = nullptr;
    KitText* notice_ = nullptr;
    QWidget* body_ = nullptr;
    QString bodyShown_;
    std::function<void()> toggleExport_;
};

} // namespace tessary
