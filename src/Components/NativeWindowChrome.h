#pragma once

#include "Components/IconButton.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessary {

class FrameTicker;

// The main window's title-bar items: the sidebar toggle, a flexible space and the update actions, placed
// into the window's top strip. There is one owner per window, kept in a process-wide registry until the
// window is destroyed; a second `manage` of the same window changes nothing.
class NativeWindowChrome : public QObject {
    Q_OBJECT

public:
    static constexpr const char* sidebarItemID = "app.tessary.toggleSidebar";
    static constexpr const char* flexibleSpaceID = "flexibleSpace";
    static constexpr const char* updateActionsID = "app.tessary.updateActions";

    ~NativeWindowChrome() override;

    // Forces the light palette on the window; with a toggle action also gives the window its owner, once.
    static void manage(
        QWidget& window, FrameTicker& ticker, QWidget* trailingView, std::function<void()> toggleSidebar);

    static std::size_t ownerCount();
    static NativeWindowChrome* ownerOf(const QWidget& window);
    // The fixed light palette that the main window uses whatever the desktop's theme.
    static QPalette lightPalette();

    // The items in their order: the sidebar toggle, the flexible space and, with a trailing view, the
    // updates.
    std::vector<std::string> itemIdentifiers() const;
    IconButton* sidebarToggle() const { return toggle_; }
    QWidget* trailingView() const { return trailing_; }

private:
    NativeWindowChrome(
        QWidget& window, FrameTicker& ticker, QWidget* trailingView, std::function<void()> toggleSidebar);

    static std::map<const QWidget*, std::unique_ptr<NativeWindowChrome>>& owners();
    static void prune();

    QPointer<QWidget> window_;
    std::function<void()> toggleSidebar_;
    QPointer<QWidget> trailing_;
    QPointer<IconButton> toggle_;
};

} // namespace tessary
