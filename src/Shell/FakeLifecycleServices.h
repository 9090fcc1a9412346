#pragma once

#include "Foundation/Clock.h"
#include "Shell/LifecycleServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {

// The services as the observers see them: the recorder's block set, and every other call by name.
struct FakeLifecycleServices {
    using Blocks = std::set<std::string>;

    Blocks blocks;
    std::vector<std::string> calls;
    std::vector<std::optional<std::string>> warmModes;
    // An insertion that waits this long on the clock before it lands, as a busy recorder would.
    std::optional<Clock::Duration> insertDelay;
    Clock* clock = nullptr;
    bool manifestFails = false;

    std::shared_ptr<LifecycleServices> bind()
    {
        return std::make_shared<LifecycleServices>(LifecycleServices {
            .setReadinessSuspended = [this](bool suspended, std::string reason) -> Async<void> {
                if (suspended && insertDelay) {
                    co_await clock->sleepFor(*insertDelay);
                }
                calls.push_back((suspended ? "block " : "unblock ") + reason);
                if (suspended) {
                    blocks.insert(reason);
                } else {
                    blocks.erase(reason);
                }
            },
            .warmActiveTier = [this](std::optional<std::string> mode, bool background) -> Async<bool> {
                EXPECT_FALSE(background);
                warmModes.push_back(mode);
                co_return true;
            },
            .clearStuckModifierState = [this] { calls.push_back("clearStuckModifierState"); },
            .recheckPermissions = [this] { calls.push_back("recheckPermissions"); },
            .fetchRemoteManifest = [this]() -> Async<RemoteManifest> {
                calls.push_back("fetchRemoteManifest");
                if (manifestFails) {
                    throw std::runtime_error("offline");
                }
                co_return RemoteManifest {};
            },
            .applyRemoteManifest = [this](RemoteManifest) { calls.push_back("applyRemoteManifest"); },
            .checkNotices = [this]() -> Async<void> {
                calls.push_back("checkNotices");
                co_return;
            },
        });
    }

    bool called(const std::string& name) const
    {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
};

} // namespace tessary
