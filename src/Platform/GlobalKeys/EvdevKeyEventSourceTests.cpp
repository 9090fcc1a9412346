#include "Platform/GlobalKeys/EvdevKeyEventSource.h"
#include "Platform/GlobalKeys/EvdevKeyboards.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <initializer_list>
#include <linux/input.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessary::platform {
namespace {

using testing::pumpUntil;

// Two keyboards that are pipes: the test writes evdev records into them as the kernel would.
class EvdevKeyEventSourceTest : public ::testing::Test {
protected:
    EvdevKeyEventSourceTest()
    {
        for (auto& keyboard : keyboards_) {
            EXPECT_EQ(::pipe2(keyboard, O_NONBLOCK | O_CLOEXEC), 0);
            readEnds_.push_back(keyboard[0]);
        }
        source_ = std::make_unique<EvdevKeyEventSource>(readEnds_, EvdevKeyDecoder::defaultLayout());
    }
    ~EvdevKeyEventSourceTest() override
    {
        source_.reset();
        for (auto& keyboard : keyboards_) {
            if (keyboard[1] >= 0)
                ::close(keyboard[1]);
        }
    }

    void listen()
    {
        source_->startListening([this](const KeyEvent& event) { events_.push_back(event); });
    }

    void write(int keyboard, std::initializer_list<std::pair<std::uint16_t, std::int32_t>> keys)
    {
        std::vector<input_event> records;
        for (const auto& [code, value] : keys) {
            records.push_back(input_event { {}, EV_KEY, code, value });
            records.push_back(input_event { {}, EV_SYN, SYN_REPORT, 0 });
        }
        const auto size = static_cast<ssize_t>(records.size() * sizeof(input_event));
        ASSERT_EQ(
            ::write(keyboards_[keyboard][1], records.data(), records.size() * sizeof(input_event)), size);
    }

    bool waitForEvents(std::size_t count)
    {
        return pumpUntil([&] { return events_.size() >= count; });
    }

    int keyboards_[2][2] {};
    std::vector<int> readEnds_;
    std::unique_ptr<EvdevKeyEventSource> source_;
    std::vector<KeyEvent> events_;
};

TEST_F(EvdevKeyEventSourceTest, DeliversTheDictationKeyOfEitherKeyboard)
{
    listen();
    write(0, { { KEY_RIGHTCTRL, 1 } });
    ASSERT_TRUE(waitForEvents(1));
    write(1, { { KEY_SPACE, 1 }, { KEY_SPACE, 0 } });
    ASSERT_TRUE(waitForEvents(3));
    write(0, { { KEY_RIGHTCTRL, 0 } });
    ASSERT_TRUE(waitForEvents(4));

    EXPECT_EQ(events_,
        (std::vector<KeyEvent> { { KeyEvent::Kind::flagsChanged, 63, ModifierFlags::function },
            { KeyEvent::Kind::keyDown, 49, ModifierFlags::function },
            { KeyEvent::Kind::keyUp, 49, ModifierFlags::function },
            { KeyEvent::Kind::flagsChanged, 63, ModifierFlags() } }));
}

TEST_F(EvdevKeyEventSourceTest, RecordsFromBeforeListeningAreDropped)
{
    listen();
    source_->stopListening();
    write(0, { { KEY_RIGHTCTRL, 1 } });

    listen();
    write(0, { { KEY_ESC, 1 } });
    ASSERT_TRUE(waitForEvents(1));

    EXPECT_EQ(events_, (std::vector<KeyEvent> { { KeyEvent::Kind::keyDown, 53, ModifierFlags() } }));
}

TEST_F(EvdevKeyEventSourceTest, AKeyboardThatGoesAwayIsDroppedAndTheOtherKeepsWorking)
{
    listen();
    ASSERT_EQ(source_->listeningDevices(), 2u);
    ::close(std::exchange(keyboards_[0][1], -1));
    ASSERT_TRUE(pumpUntil([&] { return source_->listeningDevices() == 1; }));

    write(1, { { KEY_A, 1 } });
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events_.front(), (KeyEvent { KeyEvent::Kind::keyDown, 0, ModifierFlags() }));
}

TEST(EvdevKeyboards, SkipsWhatIsNoKeyboardDevice)
{
    char folder[] = "/tmp/tessary-evdev-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string event0 = std::string(folder) + "/event0";
    const std::string mouse = std::string(folder) + "/mouse0";
    for (const auto& path : { event0, mouse })
        ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0644));

    EXPECT_TRUE(EvdevKeyboards::openReadable(folder).empty());
    EXPECT_TRUE(EvdevKeyboards::openReadable(std::string(folder) + "/missing").empty());

    ::unlink(event0.c_str());
    ::unlink(mouse.c_str());
    ::rmdir(folder);
}

} // namespace
} // namespace tessary::platform
