// The main of test programs that draw or use widgets: a QApplication on the main thread, on the offscreen
// platform unless the environment names another (the integration tests' private X server).
#include "Foundation/Process.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    tessary::Process::ignoreBrokenPipes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
