#pragma once

#include <QObject>

namespace tessary::platform {

// The desktop's appearance settings that the interface follows: whether the user asked for less motion.
class Appearance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Appearance() override;

    // True when the desktop asks applications to keep motion to a minimum.
    virtual bool reduceMotion() const = 0;

Q_SIGNALS:
    void reduceMotionChanged(bool reduceMotion);
};

} // namespace tessary::platform
