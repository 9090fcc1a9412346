#pragma once

#include <QLineEdit>
#include <QString>

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QPaintEvent;

namespace tessary {

// The first-run pages' one-line text field: a rounded card with an ink outline and, while the field is
// being edited, a yellow ring outside it. Edits are reported at once; Return submits (once, and is
// consumed, ahead of any Return shortcut of the window: no line break, editing goes on); the field never
// clears or trims its text itself.
class OnboardingDraftField final : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int editorHeight = 18;
    static constexpr int verticalPadding = 10;
    static constexpr int horizontalPadding = 13;
    static constexpr double cornerRadius = 11;
    static constexpr double outlineWidth = 1.5;
    static constexpr double ringWidth = 3;
    static constexpr double pointSize = 13;

    explicit OnboardingDraftField(const QString& placeholder, QWidget* parent = nullptr);

    // The owner's text: set only when it differs, so the caret and selection survive a refresh.
    void setBoundText(const QString& text);
    bool isFocused() const { return focused_; }
    // "Inter" at 13 points, else the system font at 13 points.
    static QFont fieldFont();

Q_SIGNALS:
    // The user changed the text.
    void boundTextEdited(const QString& text);
    void submitted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool focused_ = false;
};

} // namespace tessary
