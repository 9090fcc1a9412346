// The main of test programs that show real windows: a private desktop is started first, then the
// QApplication on xcb connects to it with Qt's accessibility switched on. Listing the tests starts nothing,
// and neither does a probe: the program run again by one of its tests, as a client of the same desktop
// (TESSARY_DESKTOP_PROBE set).
#include "Foundation/Process.h"
#include "support/DesktopSession.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tessary::testing {

namespace {

std::unique_ptr<TestDesktop>& desktopInstance()
{
    static std::unique_ptr<TestDesktop> desktop;
    return desktop;
}

bool onlyListing(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--gtest_list_tests") {
            return true;
        }
    }
    return false;
}

} // namespace

TestDesktop& desktopSession()
{
    return *desktopInstance();
}

} // namespace tessary::testing

int main(int argc, char** argv)
{
    tessary::Process::ignoreBrokenPipes();
    if (tessary::testing::onlyListing(argc, argv) || qEnvironmentVariableIsSet("TESSARY_DESKTOP_PROBE")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        setenv("TESSARY_TEST_MONITORS", "2", 0);
        tessary::testing::desktopInstance() = std::make_unique<tessary::testing::TestDesktop>(
            tessary::testing::TestDesktop::Services::accessibility);
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleMock(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    tessary::testing::desktopInstance().reset();
    return result;
}
