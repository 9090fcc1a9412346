#include "Components/FakeCaptureKeyboard.h"
#include "Components/QtCaptureEventSource.h"
#include "Dictation/ModifierFlagNames.h"
#include "support/MainLoop.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

using namespace modifier_names;
using testing::drainMainLoop;

// X11 key codes (evdev + 8) and keysyms of a PC keyboard.
struct QtCaptureTestKey {
    std::uint32_t code;
    std::uint32_t keysym;
    Qt::Key qtKey;
};

const QtCaptureTestKey qcesControlLeft { 37, 0xffe3, Qt::Key_Control };
const QtCaptureTestKey qcesControlRight { 105, 0xffe4, Qt::Key_Control };
const QtCaptureTestKey qcesAltLeft { 64, 0xffe9, Qt::Key_Alt };
const QtCaptureTestKey qcesShiftLeft { 50, 0xffe1, Qt::Key_Shift };
const QtCaptureTestKey qcesCapsLock { 66, 0xffe5, Qt::Key_CapsLock };
const QtCaptureTestKey qcesKeyA { 38, 0x61, Qt::Key_A };
const QtCaptureTestKey qcesKeyY { 29, 0x79, Qt::Key_Y };
const QtCaptureTestKey qcesKeyMinus { 20, 0x2d, Qt::Key_Minus };
const QtCaptureTestKey qcesSpace { 65, 0x20, Qt::Key_Space };
const QtCaptureTestKey qcesF13 { 191, 0xffca, Qt::Key_F13 };

// Counts the key releases that reach a widget.
class QtCaptureReleaseCounter : public QObject {
public:
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
};

class QtCaptureEventSourceTest : public ::testing::Test {
protected:
    QtCaptureEventSourceTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        drainMainLoop();
    }

    ~QtCaptureEventSourceTest() override
    {
        if (token)
            source.removeMonitor(*token);
        window.hide();
        drainMainLoop();
    }

    void listen()
    {
        token = source.addMonitor({ [this](const CaptureEvent& event) { seen.push_back(event); },
            [this] {
                ++lost;
                source.removeMonitor(*token);
                token.reset();
            } });
    }

    // Sends a key event as the xcb platform builds it; returns whether the focused field saw it.
    bool send(QEvent::Type type, const QtCaptureTestKey& key, const QString& text = {})
    {
        QKeyEvent event(type, key.qtKey, Qt::NoModifier, key.code, key.keysym, 0, text);
        event.setAccepted(false);
        QApplication::sendEvent(field, &event);
        return event.isAccepted();
    }
    bool press(const QtCaptureTestKey& key, const QString& text = {})
    {
        return send(QEvent::KeyPress, key, text);
    }
    bool release(const QtCaptureTestKey& key) { return send(QEvent::KeyRelease, key); }

    FakeCaptureKeyboard keyboard { "us" };
    QtCaptureEventSource source { keyboard };
    QWidget window;
    QLineEdit* field = new QLineEdit;
    QPushButton* button = new QPushButton("Button");
    std::optional<CaptureEventSource::Token> token;
    std::vector<CaptureEvent> seen;
    int lost = 0;
};

CaptureEvent qcesFlagsEvent(std::uint16_t keyCode, platform::ModifierFlags flags)
{
    return { CaptureEvent::Kind::flagsChanged, keyCode, flags, {} };
}

TEST_F(QtCaptureEventSourceTest, ModifiersAreTrackedLeftAndRightWithRightCtrlHoldingFn)
{
    listen();
    press(qcesControlRight);
    press(qcesControlLeft);
    release(qcesControlRight);
    press(qcesAltLeft);
    release(qcesControlLeft);
    release(qcesAltLeft);
    const std::vector<CaptureEvent> expected = {
        qcesFlagsEvent(63, fn),
        qcesFlagsEvent(59, fn | ctrl),
        qcesFlagsEvent(63, ctrl),
        qcesFlagsEvent(58, ctrl | opt),
        qcesFlagsEvent(59, opt),
        qcesFlagsEvent(58, none),
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(QtCaptureEventSourceTest, CapsLockTakesItsFlagFromTheLockStateAfterThePress)
{
    listen();
    keyboard.capsLocked = true;
    press(qcesCapsLock);
    release(qcesCapsLock);
    keyboard.capsLocked = false;
    press(qcesCapsLock);
    press(qcesShiftLeft);
    const std::vector<CaptureEvent> expected = {
        qcesFlagsEvent(57, caps),
        qcesFlagsEvent(57, none),
        qcesFlagsEvent(56, shift),
    };
    EXPECT_EQ(seen, expected) << "a release of Caps Lock changes no lock and is not reported";
}

TEST_F(QtCaptureEventSourceTest, KeyDownsCarryTheKeyCodeAndTheLevelOneCharacters)
{
    listen();
    press(qcesShiftLeft);
    press(qcesKeyA, "A");
    press(qcesF13);
    press(qcesKeyY, "y");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], (CaptureEvent { CaptureEvent::Kind::keyDown, 0, shift, "a" }))
        << "characters ignore the modifiers held";
    EXPECT_EQ(seen[2].keyCode, 105);
    EXPECT_EQ(seen[2].characters, "");
    EXPECT_EQ(seen[3].keyCode, 16);
    EXPECT_EQ(seen[3].characters, "y");
}

TEST(QtCaptureEventSourceLayouts, CharactersComeFromTheSelectedLayout)
{
    FakeCaptureKeyboard us("us");
    FakeCaptureKeyboard de("de");
    EXPECT_EQ(us.levelOneCharacters(qcesKeyY.code), "y");
    EXPECT_EQ(de.levelOneCharacters(qcesKeyY.code), "z");
    EXPECT_EQ(us.levelOneCharacters(qcesKeyMinus.code), "-");
    EXPECT_EQ(de.levelOneCharacters(qcesKeyMinus.code), "ß");
    EXPECT_EQ(de.levelOneCharacters(21), "") << "the dead acute key types nothing";
    EXPECT_EQ(us.levelOneCharacters(qcesF13.code), "");
}

TEST_F(QtCaptureEventSourceTest, KeyPressesAreSwallowedWhileListeningAndReleasesPass)
{
    QtCaptureReleaseCounter counter;
    field->installEventFilter(&counter);
    listen();
    press(qcesKeyA, "a");
    release(qcesKeyA);
    EXPECT_GE(counter.releases, 1) << "the release reaches the field";
    EXPECT_EQ(field->text(), "");
    source.removeMonitor(*std::exchange(token, std::nullopt));
    press(qcesKeyA, "a");
    EXPECT_EQ(field->text(), "a") << "without a monitor the field types again";
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(QtCaptureEventSourceTest, NoShortcutFiresWhileListening)
{
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    listen();
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_FALSE(seen.empty()) << "the key reached the capture instead";
    source.removeMonitor(*std::exchange(token, std::nullopt));
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1) << "the shortcut works again after the capture";
}

TEST_F(QtCaptureEventSourceTest, AMousePressEndsTheCaptureAndStillReachesItsTarget)
{
    QSignalSpy pressed(button, &QPushButton::pressed);
    listen();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(pressed.count(), 1);
    QTest::mouseRelease(button, Qt::LeftButton);
    press(qcesKeyA, "a");
    EXPECT_EQ(field->text(), "a") << "the capture ended with the click";
}

TEST_F(QtCaptureEventSourceTest, AModifierHeldWhenTheCaptureEndsIsForgotten)
{
    listen();
    press(qcesControlLeft);
    source.removeMonitor(*std::exchange(token, std::nullopt));
    listen();
    release(qcesControlLeft);
    press(qcesAltLeft);
    EXPECT_EQ(seen, (std::vector<CaptureEvent> { qcesFlagsEvent(59, ctrl), qcesFlagsEvent(58, opt) }));
    EXPECT_GE(keyboard.refreshCount, 2) << "each capture reads the keymap again";
}

} // namespace
} // namespace tessary
