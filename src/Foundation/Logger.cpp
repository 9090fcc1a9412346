#include "Foundation/Logger.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <shared_mutex>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace tessary {

namespace {

std::shared_mutex& sinksMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<LogSink>>& sinks()
{
    static std::vector<std::shared_ptr<LogSink>> list;
    return list;
}

int syslogPriority(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return LOG_DEBUG;
    case LogLevel::info:
        return LOG_INFO;
    case LogLevel::notice:
        return LOG_NOTICE;
    case LogLevel::error:
        return LOG_ERR;
    case LogLevel::fault:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

} // namespace

std::string_view logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::notice:
        return "default";
    case LogLevel::error:
        return "error";
    case LogLevel::fault:
        return "fault";
    }
    return "default";
}

void LogSinks::add(std::shared_ptr<LogSink> sink)
{
    std::unique_lock lock(sinksMutex());
    sinks().push_back(std::move(sink));
}

void LogSinks::remove(const std::shared_ptr<LogSink>& sink)
{
    std::unique_lock lock(sinksMutex());
    std::erase(sinks(), sink);
}

void LogSinks::clear()
{
    std::unique_lock lock(sinksMutex());
    sinks().clear();
}

void LogSinks::installDefaults()
{
    add(std::make_shared<JournaldLogSink>());
    if (isatty(STDERR_FILENO)) {
        add(std::make_shared<StderrLogSink>());
    }
}

void LogSinks::write(const LogRecord& record)
{
    std::shared_lock lock(sinksMutex());
    for (const auto& sink : sinks()) {
        sink->write(record);
    }
}

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem))
    , category_(std::move(category))
{
}

void Logger::log(LogLevel level, std::string_view message) const
{
    LogSinks::write(LogRecord { level, subsystem_, category_, std::string(message) });
}

void JournaldLogSink::write(const LogRecord& record)
{
    sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%i", syslogPriority(record.level),
        "SUBSYSTEM=%s", record.subsystem.c_str(), "CATEGORY=%s", record.category.c_str(),
        "SYSLOG_IDENTIFIER=tessary", nullptr);
}

void StderrLogSink::write(const LogRecord& record)
{
    std::lock_guard lock(mutex_);
    fmt::print(stderr, "[{}:{}] {}: {}\n", record.subsystem, record.category, logLevelName(record.level),
        record.message);
}

void MemoryLogSink::write(const LogRecord& record)
{
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

std::vector<LogRecord> MemoryLogSink::records() const
{
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> MemoryLogSink::messages() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& record : records_) {
        result.push_back(record.message);
    }
    return result;
}

std::size_t MemoryLogSink::count(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    return std::count_if(records_.begin(), records_.end(),
        [&](const LogRecord& record) { return record.message.find(text) != std::string::npos; });
}

std::size_t MemoryLogSink::count(std::string_view text, LogLevel level) const
{
    std::lock_guard lock(mutex_);
    return std::count_if(records_.begin(), records_.end(), [&](const LogRecord& record) {
        return record.level == level && record.message.find(text) != std::string::npos;
    });
}

void MemoryLogSink::clear()
{
    std::lock_guard lock(mutex_);
    records_.clear();
}

ScopedLogCapture::ScopedLogCapture()
    : sink_(std::make_shared<MemoryLogSink>())
{
    LogSinks::add(sink_);
}

ScopedLogCapture::~ScopedLogCapture()
{
    LogSinks::remove(sink_);
}

} // namespace tessary
