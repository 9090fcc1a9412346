#include "Data/WriteHold.h"

#include "Data/PersistenceLog.h"

#include <utility>
#include <vector>

namespace tessary {

WriteHold::Subscription::Subscription(std::weak_ptr<WriteHold*> owner, std::uint64_t id)
    : owner_(std::move(owner))
    , id_(id)
{
}

WriteHold::Subscription& WriteHold::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        release();
        owner_ = std::move(other.owner_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

WriteHold::Subscription::~Subscription()
{
    release();
}

void WriteHold::Subscription::release()
{
    if (auto owner = owner_.lock()) {
        (*owner)->unsubscribe(id_);
    }
    owner_.reset();
}

WriteHold::Subscription WriteHold::subscribe(std::function<void()> saveAgain)
{
    std::lock_guard lock(mutex_);
    auto id = nextID_++;
    saveAgain_.emplace(id, std::move(saveAgain));
    return Subscription(self_, id);
}

void WriteHold::unsubscribe(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    saveAgain_.erase(id);
}

void WriteHold::hold()
{
    {
        std::lock_guard lock(mutex_);
        if (held_) {
            return;
        }
        held_ = true;
    }
    persistenceLog().notice("wordmere persistence: store writes held while local data is erased");
}

void WriteHold::lift()
{
    std::vector<std::function<void()>> saves;
    {
        std::lock_guard lock(mutex_);
        if (!held_) {
            return;
        }
        held_ = false;
        for (const auto& [id, save] : saveAgain_) {
            saves.push_back(save);
        }
    }
    for (const auto& save : saves) {
        save();
    }
}

bool WriteHold::isHeld() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

} // namespace tessary
