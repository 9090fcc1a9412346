#pragma once

#include <QObject>

#include <memory>

namespace tessary::platform {

// Whether a compositing manager draws the desktop, so that windows may have transparent parts. Main thread
// only.
class Compositor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Compositor() override;

    virtual bool isActive() const = 0;

    // The desktop's compositor watch on X11; on any other platform one that reports none, ever.
    static std::unique_ptr<Compositor> forDesktop(QObject* parent = nullptr);

Q_SIGNALS:
    void activeChanged(bool active);
};

} // namespace tessary::platform
