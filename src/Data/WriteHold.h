#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tessary {

// Keeps the local stores from writing while their files are being erased. While held, a store keeps what it
// would have saved in memory instead of writing it; when the hold is lifted, every store saves what it
// kept. Holding and lifting happen on the main thread, where the stores' saves are judged; isHeld() may be
// read from any thread.
class WriteHold {
public:
    // The store's interest in the hold; the store's save-again callback is dropped with it.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        // Drops the interest this one held first.
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();

    private:
        friend class WriteHold;
        Subscription(std::weak_ptr<WriteHold*> owner, std::uint64_t id);
        void release();

        std::weak_ptr<WriteHold*> owner_;
        std::uint64_t id_ = 0;
    };

    WriteHold() = default;
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    // `saveAgain` runs on lift() so the store writes what it kept.
    [[nodiscard]] Subscription subscribe(std::function<void()> saveAgain);

    // From now on no store writes; logs one line.
    void hold();
    // Lets the stores write again and asks each to save what it kept.
    void lift();
    bool isHeld() const;

private:
    void unsubscribe(std::uint64_t id);

    mutable std::mutex mutex_;
    bool held_ = false;
    std::uint64_t nextID_ = 1;
    std::map<std::uint64_t, std::function<void()>> saveAgain_;
    std::shared_ptr<WriteHold*> self_ = std::make_shared<WriteHold*>(this);
};

} // namespace tessary
