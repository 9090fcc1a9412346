#pragma once

#include "Components/KitContainer.h"

#include <QString>

#include <cstddef>

class QPlainTextEdit;

namespace tessary {

class FeedbackModel;
class KitText;

// The feedback forms' message box: a plain multi-line editor bound to the model's message inside a rounded
// card-coloured box with an ink outline, and the form's hint over its top left corner while the message is
// empty. The message is cut to its first 4,000 user-perceived characters on every change.
class FeedbackMessageEditor final : public KitContainer {
    Q_OBJECT

public:
    static constexpr std::size_t characterLimit = 4'000;
    static constexpr int boxHeight = 148;

    // `placeholderTop`: the hint's distance from the box's top edge.
    FeedbackMessageEditor(
        FeedbackModel& model, QString placeholder, int placeholderTop, QWidget* parent = nullptr);

    QPlainTextEdit& editor() const { return *editor_; }
    const KitText& placeholder() const { return *placeholder_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void takeEditorText();
    void showMessage();

    FeedbackModel& model_;
    QPlainTextEdit* editor_;
    KitText* placeholder_;
    int placeholderTop_;
    bool showing_ = false;
};

} // namespace tessary
