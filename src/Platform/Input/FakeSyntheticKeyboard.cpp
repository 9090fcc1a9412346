#include "Platform/Input/FakeSyntheticKeyboard.h"

#include "Platform/Input/SyntheticInputError.h"

namespace tessary::platform {

struct FakeSyntheticKeyboard::State {
    bool available = true;
    std::optional<std::size_t> refusedFrom;
    std::optional<int> device;
    std::function<void(const Event&)> observer;
    std::vector<Event> events;
    int opened = 0;
    int open = 0;
    std::size_t attempts = 0;

    void post(Event event)
    {
        const auto attempt = attempts++;
        if (refusedFrom && attempt >= *refusedFrom) {
            throw SyntheticInputError(SyntheticInputError::Case::eventRejected, "refused by the fake");
        }
        events.push_back(event);
        if (observer) {
            observer(events.back());
        }
    }
};

class FakeSyntheticKeyboard::Session final : public SyntheticKeySession {
public:
    explicit Session(std::shared_ptr<State> state)
        : state_(std::move(state))
        , number_(++state_->opened)
    {
        ++state_->open;
    }

    ~Session() override { --state_->open; }

    void keyDown(const KeyChord& chord) override
    {
        state_->post(Event { Event::Kind::keyDown, chord, {}, number_ });
    }
    void keyUp(const KeyChord& chord) override
    {
        state_->post(Event { Event::Kind::keyUp, chord, {}, number_ });
    }
    void typeText(std::string_view text) override
    {
        state_->post(Event { Event::Kind::text, {}, std::string(text), number_ });
    }

private:
    std::shared_ptr<State> state_;
    int number_;
};

FakeSyntheticKeyboard::FakeSyntheticKeyboard()
    : state_(std::make_shared<State>())
{
}

void FakeSyntheticKeyboard::setAvailable(bool available)
{
    state_->available = available;
}

void FakeSyntheticKeyboard::refuseEventsFrom(std::size_t index)
{
    state_->refusedFrom = index;
}

void FakeSyntheticKeyboard::setEventSourceDevice(std::optional<int> device)
{
    state_->device = device;
}

void FakeSyntheticKeyboard::onEvent(std::function<void(const Event&)> observer)
{
    state_->observer = std::move(observer);
}

const std::vector<FakeSyntheticKeyboard::Event>& FakeSyntheticKeyboard::events() const
{
    return state_->events;
}

std::vector<std::string> FakeSyntheticKeyboard::typedTexts() const
{
    std::vector<std::string> texts;
    for (const auto& event : state_->events) {
        if (event.kind == Event::Kind::text) {
            texts.push_back(event.text);
        }
    }
    return texts;
}

int FakeSyntheticKeyboard::sessionsOpened() const
{
    return state_->opened;
}

int FakeSyntheticKeyboard::sessionsOpen() const
{
    return state_->open;
}

bool FakeSyntheticKeyboard::isAvailable()
{
    return state_->available;
}

std::unique_ptr<SyntheticKeySession> FakeSyntheticKeyboard::openSession()
{
    if (!state_->available) {
        throw SyntheticInputError(SyntheticInputError::Case::unavailable, "the fake is switched off");
    }
    return std::make_unique<Session>(state_);
}

std::optional<int> FakeSyntheticKeyboard::eventSourceDevice()
{
    return state_->device;
}

} // namespace tessary::platform
