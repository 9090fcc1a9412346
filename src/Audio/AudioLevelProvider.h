#pragma once

#include <QObject>

namespace tessary {

// An observable source of the 0…1 input level that drives the pill's level bars. `levelChanged` is its
// level publisher: it carries every level published, and never fails.
class AudioLevelProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(float level READ level NOTIFY levelChanged)

public:
    using QObject::QObject;
    ~AudioLevelProvider() override;

    virtual float level() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void levelChanged(float level);
};

} // namespace tessary
