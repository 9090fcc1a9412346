#include "Platform/Sound/QtCuePlayer.h"

#include <QFile>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace tessary::platform {

namespace {

class QtCueSound final : public CueSound {
public:
    explicit QtCueSound(const QUrl& source) { effect_.setSource(source); }

    bool isLoaded() const override { return effect_.status() != QSoundEffect::Error; }
    bool isPlaying() const override { return effect_.isPlaying(); }
    void setVolume(float volume) override { effect_.setVolume(volume); }
    void stop() override { effect_.stop(); }
    void play() override { effect_.play(); }

private:
    QSoundEffect effect_;
};

QUrl sourceURL(const QString& path)
{
    if (path.startsWith(QStringLiteral(":/"))) {
        return QUrl(QStringLiteral("qrc") + path);
    }
    return QUrl::fromLocalFile(path);
}

} // namespace

std::unique_ptr<CueSound> QtCuePlayer::load(const std::string& path)
{
    QString file = QString::fromStdString(path);
    if (!QFile::exists(file)) {
        return nullptr;
    }
    return std::make_unique<QtCueSound>(sourceURL(file));
}

} // namespace tessary::platform
