#pragma once

#include <QWidget>

#include <optional>

namespace tessary {

// Shows one page at a time, filling its own rectangle; a new identifier replaces the page at once, with
// no transition either way.
class OnboardingPageSwap final : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingPageSwap(QWidget* parent = nullptr);

    // Takes the page; the previous one is hidden at once and deleted from the event loop. The same
    // identifier keeps the page shown and deletes the one passed.
    void show(int id, QWidget* page);
    std::optional<int> id() const { return id_; }
    QWidget* page() const { return page_; }

private:
    std::optional<int> id_;
    QWidget* page_ = nullptr;
};

} // namespace tessary
