#pragma once

#include "Foundation/BuildInfo.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "Shell/LiveApplication.h"
#include "support/MainLoop.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace tessary::testing {

// The application's own graph as a suite starts it: this process claims the single instance, LiveApplication
// is built over the maker's service at `serviceBaseURL` and launched. It goes as the application's exit takes
// it: the tasks the launch started take their first step, then the graph goes, then the claim.
class LaunchedApplication {
public:
    explicit LaunchedApplication(const std::string& serviceBaseURL)
        : instance_(platform::SingleInstance::standard(BuildInfo::compiled()))
    {
        if (instance_->claim() != platform::InstanceRole::primary) {
            throw std::runtime_error("another instance of the application holds the claim");
        }
        application_ = std::make_unique<LiveApplication>(*instance_, serviceBaseURL);
        application_->launch();
    }

    ~LaunchedApplication()
    {
        drainMainLoop();
        application_.reset();
        drainMainLoop();
    }

    LaunchedApplication(const LaunchedApplication&) = delete;
    LaunchedApplication& operator=(const LaunchedApplication&) = delete;

    LiveApplication& application() const { return *application_; }

private:
    std::unique_ptr<platform::SingleInstance> instance_;
    std::unique_ptr<LiveApplication> application_;
};

} // namespace tessary::testing
