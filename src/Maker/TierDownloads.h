#pragma once

#include "Delivery/RemoteTier.h"
#include "Delivery/TierDownloadState.h"

#include <QObject>

#include <map>
#include <string>

namespace tessary {

// The language-model tier downloads as the update controller uses them: their states, a change signal and
// the start of a download. Main thread only.
class TierDownloads : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~TierDownloads() override;

    virtual std::map<std::string, TierDownloadState> states() const = 0;
    // Queues the tier's download of the offered archive.
    virtual void download(const std::string& tier, const RemoteTier& remote) = 0;

Q_SIGNALS:
    void statesChanged();
};

} // namespace tessary
