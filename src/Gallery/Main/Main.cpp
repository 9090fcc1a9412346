// tessary-gallery OUTDIR: renders every registered picture of the interface offscreen to OUTDIR/<name>.png.
#include "Gallery/Gallery.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessary-gallery OUTDIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tessary::Typography::pinLogicalDpi();
    QApplication application(argc, argv);
    if (!tessary::Typography::registerBundledFonts()) {
        std::fprintf(stderr, "tessary-gallery: the bundled fonts could not be registered\n");
    }
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tessary-gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    auto gallery = tessary::Gallery::withAllItems();
    auto failed = gallery.renderAll(folder);
    for (const auto& name : failed) {
        std::fprintf(stderr, "tessary-gallery: cannot write %s.png\n", name.c_str());
    }
    std::printf("tessary-gallery: %zu of %zu pictures written to %s\n",
        gallery.items().size() - failed.size(), gallery.items().size(), argv[1]);
    return failed.empty() ? 0 : 1;
}
