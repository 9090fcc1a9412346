// A program that starts like the application: the first start claims the instance and notes "set-up" and
// every activation in the file named by its argument; a later start exits 0 before any set-up.
#include "Foundation/BuildInfo.h"
#include "Platform/SingleInstance/SingleInstance.h"

#include <QCoreApplication>

#include <fstream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        return 2;
    }
    auto instance = tessary::platform::SingleInstance::standard(tessary::BuildInfo::compiled());
    if (instance->claim() == tessary::platform::InstanceRole::secondary) {
        return 0;
    }
    std::string marker = argv[1];
    std::ofstream(marker, std::ios::app) << "set-up\n";
    QObject::connect(instance.get(), &tessary::platform::SingleInstance::activated,
        [marker] { std::ofstream(marker, std::ios::app) << "activated\n"; });
    return application.exec();
}
