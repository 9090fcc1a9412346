#pragma once

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The unified log's levels; `notice` is the default level.
enum class LogLevel { debug, info, notice, error, fault };

std::string_view logLevelName(LogLevel level);

struct LogRecord {
    LogLevel level;
    std::string subsystem;
    std::string category;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called from any thread.
    virtual void write(const LogRecord& record) = 0;
};

// The sinks every Logger writes to. Production installs journald and, on a terminal, stderr.
class LogSinks {
public:
    static void add(std::shared_ptr<LogSink> sink);
    static void remove(const std::shared_ptr<LogSink>& sink);
    static void clear();
    static void installDefaults();
    static void write(const LogRecord& record);
};

// A log of one subsystem and category: Logger("wordmere", "dictation").info("pipeline: stage={}", name).
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    void log(LogLevel level, std::string_view message) const;

    template <typename... Args> void debug(fmt::format_string<Args...> format, Args&&... args) const
    {
        log(LogLevel::debug, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> void info(fmt::format_string<Args...> format, Args&&... args) const
    {
        log(LogLevel::info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> void notice(fmt::format_string<Args...> format, Args&&... args) const
    {
        log(LogLevel::notice, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> void error(fmt::format_string<Args...> format, Args&&... args) const
    {
        log(LogLevel::error, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> void fault(fmt::format_string<Args...> format, Args&&... args) const
    {
        log(LogLevel::fault, fmt::format(format, std::forward<Args>(args)...));
    }

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

private:
    std::string subsystem_;
    std::string category_;
};

// Writes to the systemd journal with the fields SUBSYSTEM and CATEGORY.
class JournaldLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override;
};

// Writes one line per record to standard error.
class StderrLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override;

private:
    std::mutex mutex_;
};

// Keeps every record in memory, for tests.
class MemoryLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override;

    std::vector<LogRecord> records() const;
    std::vector<std::string> messages() const;
    // Number of records whose message contains `text` (at `level`, when given).
    std::size_t count(std::string_view text) const;
    std::size_t count(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

// Installs a MemoryLogSink for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    MemoryLogSink& sink() { return *sink_; }
    MemoryLogSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<MemoryLogSink> sink_;
};

} // namespace tessary
