// tessary-icons OUTDIR: writes the application's icons as the hicolor icon theme lays them out, below
// OUTDIR/icons/hicolor/: the application icon at each pixel size and scalable, and the tray's symbolic icon.
#include "Shell/MenuBarIcon.h"
#include "Theme/AppIconArt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr const char* applicationIcon = "app.wordmere.Wordmere";
constexpr int applicationSides[] = { 16, 22, 24, 32, 48, 64, 128, 256, 512 };

bool writeText(const QString& file, const QString& text)
{
    QFile out(file);
    return QDir().mkpath(QFileInfo(file).path()) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && out.write(text.toUtf8()) >= 0;
}

bool writeIcons(const QDir& hicolor)
{
    bool written = true;
    for (const int side : applicationSides) {
        const QString folder = hicolor.filePath(QStringLiteral("%1x%1/apps").arg(side));
        written = QDir().mkpath(folder)
            && tessary::AppIconArt::image(side).save(folder + "/" + applicationIcon + ".png", "PNG")
            && written;
    }
    written = writeText(hicolor.filePath(QStringLiteral("scalable/apps/%1.svg").arg(applicationIcon)),
                  tessary::AppIconArt::svg())
        && written;
    written = writeText(hicolor.filePath(QStringLiteral("symbolic/apps/%1.svg")
                                             .arg(QString::fromLatin1(tessary::MenuBarIcon::symbolicName))),
                  tessary::MenuBarIcon::symbolicSvg())
        && written;
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessary-icons OUTDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!writeIcons(QDir(QString::fromLocal8Bit(argv[1]) + "/icons/hicolor"))) {
        std::fprintf(stderr, "tessary-icons: cannot write the icons below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
