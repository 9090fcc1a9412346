#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Task.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tessary {

// Frames for everything that animates: 60 times a second on the Clock, and only while something moves.
// Lives on the main thread.
class FrameTicker : public QObject {
    Q_OBJECT

public:
    // Something that may be moving; asked after every frame.
    class Mover {
    public:
        virtual bool isAnimating() const = 0;

    protected:
        ~Mover() = default;
    };

    static constexpr std::chrono::nanoseconds interval { 1'000'000'000 / 60 };

    explicit FrameTicker(Clock& clock, QObject* parent = nullptr);
    ~FrameTicker() override;

    // Starts the frames, if they are not running, until the mover stops moving.
    void track(const Mover& mover);
    // Forgets a mover, for one that goes away while it moves.
    void forget(const Mover& mover);

    bool isRunning() const { return loop_.has_value(); }
    Clock& clock() const { return clock_; }

Q_SIGNALS:
    void frame();

private:
    Async<void> run(std::shared_ptr<bool> alive);
    bool anyMoving();

    Clock& clock_;
    std::vector<const Mover*> movers_;
    std::optional<Task<void>> loop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tessary
