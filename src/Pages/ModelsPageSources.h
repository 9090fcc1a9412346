#pragma once

#include "Foundation/Async.h"
#include "Maker/RemoteManifest.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tessary {

// What the models page reads and drives of the language-model download manager and the update controller:
// the per-tier download states, the model release diff, the review-build preview flags and the remote
// manifest. Lives on the main thread.
class ModelsPageSources : public QObject {
    Q_OBJECT

public:
    // Where one tier's download stands.
    struct TierState {
        struct Phase {
            enum class Kind { failed, paused, idle, downloading, verifying, unpacking, ready };

            Kind kind = Kind::idle;
            std::string message; // failed and paused only

            static Phase failed(std::string message) { return { Kind::failed, std::move(message) }; }
            static Phase paused(std::string message) { return { Kind::paused, std::move(message) }; }
            static Phase of(Kind kind) { return { kind, {} }; }

            // Equal in case and, for failed and paused, in message.
            friend bool operator==(const Phase& a, const Phase& b)
            {
                bool carriesMessage = a.kind == Kind::failed || a.kind == Kind::paused;
                return a.kind == b.kind && (!carriesMessage || a.message == b.message);
            }
        };

        Phase phase;
        std::int64_t bytesDownloaded = 0;
        std::int64_t totalBytes = 0;
        double progress = 0; // 0 to 1
        std::string caption;
    };
    // By tier id; a tier with no download history has no entry.
    using TierStates = std::map<std::string, TierState>;
    using TierIDs = std::set<std::string>;

    using QObject::QObject;

    virtual const TierStates& states() const = 0;
    // Pauses the tier's download, keeping what it fetched.
    virtual void cancelDownload(const std::string& tier) = 0;
    // Cancels the tier's download and deletes what it fetched.
    virtual void discardDownload(const std::string& tier) = 0;

    // Installed tiers whose offered version differs from the installed one.
    virtual const TierIDs& modelUpdatesAvailable() const = 0;
    // Offered tiers that are not installed and not the default tier.
    virtual const TierIDs& newModelsAvailable() const = 0;
    // Review builds only: preview a model update, or an example new release.
    virtual bool previewModelAvailable() const = 0;
    virtual bool previewNewModelAvailable() const = 0;

    virtual const std::optional<RemoteManifest>& lastRemoteManifest() const = 0;
    virtual void setLastRemoteManifest(RemoteManifest manifest) = 0;
    // Forgets the cached installed-tier manifest, so the next diff reads the file again.
    virtual void clearCachedLocalManifest() = 0;
    // Recomputes both model sets against the remote manifest; nothing without one.
    virtual void refreshModelDiff() = 0;
    // Queues the tier's download; the sentence to show when it cannot start, none when it started.
    virtual Async<std::optional<std::string>> startTierDownload(std::string tier) = 0;

Q_SIGNALS:
    // Emitted on every change of the states, progress ticks included.
    void statesChanged();
    void modelSetsChanged();
    void remoteManifestChanged();
};

} // namespace tessary
