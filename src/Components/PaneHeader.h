#pragma once

#include <QWidget>

namespace tessary {

class AppState;
class KitText;

// A page's title and short explanation, translated into the interface language and redrawn when it
// changes. Takes the full width offered; a long subtitle wraps.
class PaneHeader : public QWidget {
    Q_OBJECT

public:
    PaneHeader(const AppState& state, QString title, QString subtitle, QWidget* parent = nullptr);

    const KitText& titleText() const { return *titleText_; }
    const KitText& subtitleText() const { return *subtitleText_; }

private:
    void translate();

    const AppState& state_;
    QString title_;
    QString subtitle_;
    KitText* titleText_;
    KitText* subtitleText_;
};

} // namespace tessary
