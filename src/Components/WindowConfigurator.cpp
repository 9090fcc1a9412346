#include "Components/WindowConfigurator.h"

#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "Components/NativeWindowChrome.h"
#include "Components/RootView.h"
#include "Components/UpdateQuickActions.h"
#include "Platform/Compositor/Compositor.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QShortcut>
#include <QWindow>

namespace tessary {

WindowConfigurator::WindowConfigurator(FrameTicker& ticker, AppState& state, UpdateController& updates,
    OnboardingStatus& onboarding, platform::Compositor& compositor, QObject* parent)
    : QObject(parent)
    , ticker_(ticker)
    , state_(state)
    , updates_(updates)
    , onboarding_(onboarding)
    , compositor_(compositor)
{
    connect(&compositor, &platform::Compositor::activeChanged, this, [this](bool active) {
        if (observed_) {
            applyWindowFrameBorder(*observed_, active);
        }
    });
}

WindowConfigurator::~WindowConfigurator()
{
    detach();
}

QPointer<QWidget>& WindowConfigurator::mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

void WindowConfigurator::configure(QWidget& window)
{
    attach(window);
    if (onboarding_.isActive() && !window.isFullScreen()) {
        window.hide();
    }
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    // Transparent outside the rounded corners; a compositor, if one starts later, draws them too.
    window.setAttribute(Qt::WA_TranslucentBackground, true);
    window.setWindowTitle("Tessary");
    window.setMinimumSize(Theme::windowMin.toSize());
    mainWindow() = &window;
    if (!NativeWindowChrome::ownerOf(window)) {
        auto* actions = new UpdateQuickActions(ticker_, state_, updates_);
        NativeWindowChrome::manage(
            window, ticker_, actions, [this] { state_.setSidebarCollapsed(!state_.sidebarCollapsed()); });
    }
    if (!fullScreen_ || fullScreen_->parent() != &window) {
        delete fullScreen_;
        fullScreen_ = new QShortcut(QKeySequence(Qt::Key_F11), &window);
        fullScreen_->setContext(Qt::WindowShortcut);
        connect(fullScreen_, &QShortcut::activated, &window, [target = &window] {
            if (target->isFullScreen()) {
                target->showNormal();
            } else {
                target->showFullScreen();
            }
        });
    }
    applyWindowFrameBorder(window, compositor_.isActive());
}

void WindowConfigurator::applyWindowFrameBorder(QWidget& window, bool compositing)
{
    auto* root = qobject_cast<RootView*>(&window);
    if (!root) {
        root = window.findChild<RootView*>();
    }
    bool framed = !window.isFullScreen();
    if (root) {
        root->setFramed(framed);
    }
    if (!framed || compositing) {
        window.clearMask();
        return;
    }
    // Without a compositor the transparent area outside the rounded corners would show; the shape cuts it
    // away.
    QPainterPath corners
        = ContinuousRoundedRect { QRectF(window.rect()), Theme::Metrics::windowCornerRadius }.path();
    window.setMask(QRegion(corners.toFillPolygon().toPolygon()));
}

Qt::Edges WindowConfigurator::edgesAt(QPoint at, QSize size)
{
    Qt::Edges edges;
    if (at.x() < resizeBand) {
        edges |= Qt::LeftEdge;
    } else if (at.x() >= size.width() - resizeBand) {
        edges |= Qt::RightEdge;
    }
    if (at.y() < resizeBand) {
        edges |= Qt::TopEdge;
    } else if (at.y() >= size.height() - resizeBand) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

Qt::CursorShape WindowConfigurator::cursorFor(Qt::Edges edges)
{
    bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) {
        return Qt::SizeHorCursor;
    }
    return vertical ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

void WindowConfigurator::attach(QWidget& window)
{
    if (observed_ == &window) {
        return;
    }
    detach();
    observed_ = &window;
    window.installEventFilter(this);
    qApp->installEventFilter(this);
}

void WindowConfigurator::detach()
{
    if (observed_) {
        observed_->removeEventFilter(this);
        showResizeCursor(*observed_, {});
    }
    if (qApp) {
        qApp->removeEventFilter(this);
    }
    observed_ = nullptr;
}

void WindowConfigurator::follow(QWidget& window)
{
    if (!onboarding_.isActive()) {
        applyWindowFrameBorder(window, compositor_.isActive());
        return;
    }
    // Hidden after the event is delivered, so a show or an activation is not undone half-way.
    QMetaObject::invokeMethod(
        &window,
        [this, target = QPointer<QWidget>(&window)] {
            if (target && onboarding_.isActive() && !target->isFullScreen()) {
                target->hide();
            }
        },
        Qt::QueuedConnection);
}

Qt::Edges WindowConfigurator::resizableEdges(const QWidget& window, QPoint globalPosition) const
{
    if (window.isFullScreen() || window.isMaximized()) {
        return {};
    }
    return edgesAt(window.mapFromGlobal(globalPosition), window.size());
}

void WindowConfigurator::showResizeCursor(QWidget& window, Qt::Edges edges)
{
    if (edges == cursorEdges_) {
        return;
    }
    cursorEdges_ = edges;
    // The window's own pointer shows wherever no control sets one; the band's pointer replaces it there.
    if (edges) {
        window.setCursor(cursorFor(edges));
    } else {
        window.unsetCursor();
    }
}

bool WindowConfigurator::startResize(QWidget& window, QPoint globalPosition)
{
    Qt::Edges edges = resizableEdges(window, globalPosition);
    if (!edges) {
        return false;
    }
    if (QWindow* handle = window.windowHandle()) {
        handle->startSystemResize(edges);
    }
    return true;
}

bool WindowConfigurator::eventFilter(QObject* watched, QEvent* event)
{
    if (!observed_) {
        return QObject::eventFilter(watched, event);
    }
    if (watched == observed_) {
        switch (event->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowStateChange:
        case QEvent::Resize:
        case QEvent::Show:
            follow(*observed_);
            break;
        case QEvent::Leave:
            showResizeCursor(*observed_, {});
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* move = static_cast<QMouseEvent*>(event);
        if (widget && widget->window() == observed_ && move->buttons() == Qt::NoButton) {
            showResizeCursor(*observed_, resizableEdges(*observed_, move->globalPosition().toPoint()));
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* press = static_cast<QMouseEvent*>(event);
        if (widget && widget->window() == observed_ && press->button() == Qt::LeftButton
            && startResize(*observed_, press->globalPosition().toPoint())) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
