/*
 * Sends each message through a single function that filters it, stores it and may print it. The
 * switches and the buffer sit in one shared state created on first use. Searches look only at the
 * stored entries, so silenced messages are not found.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>

namespace engine {
namespace {
struct LogState {
    bool enabled = true;
    bool echo = true;
    std::vector<LogEntry> buffer;
};
LogState& State() {
    static LogState state;
    return state;
}
// The buffer is for tests; a long run must not grow it without bound.
constexpr std::size_t kMaxBuffered = 20000;
}  // namespace

void Log::Emit(LogLevel level, std::string_view text, bool engine) {
    LogState& s = State();
    // A silenced game message is neither stored nor printed, while turning echo off stops only the
    // printing of game messages.
    if (!engine && !s.enabled) return;
    // At 20000 entries the oldest 10000 are dropped in one go, so the shifting cost is paid
    // rarely; the new message then makes 10001.
    if (s.buffer.size() >= kMaxBuffered) s.buffer.erase(s.buffer.begin(), s.buffer.begin() + kMaxBuffered / 2);
    s.buffer.push_back({level, std::string(text), engine});
    if (s.echo || engine) {
        const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "";
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
}

void Log::Info(std::string_view text) { Emit(LogLevel::Info, text, false); }
void Log::Warning(std::string_view text) { Emit(LogLevel::Warning, text, false); }
void Log::Error(std::string_view text) { Emit(LogLevel::Error, text, false); }
void Log::EngineInfo(std::string_view text) { Emit(LogLevel::Info, text, true); }
void Log::EngineWarning(std::string_view text) { Emit(LogLevel::Warning, text, true); }
void Log::EngineError(std::string_view text) { Emit(LogLevel::Error, text, true); }
void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::Enabled() { return State().enabled; }
void Log::SetEcho(bool echo) { State().echo = echo; }
const std::vector<LogEntry>& Log::Buffer() { return State().buffer; }
void Log::ClearBuffer() { State().buffer.clear(); }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

// Counts entries, not occurrences: a message holding the fragment twice adds 1. An empty fragment
// matches every entry.
std::size_t Log::Count(std::string_view fragment) {
    std::size_t n = 0;
    for (const LogEntry& e : State().buffer)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

template <typename F>
static std::string FormatShortest(F value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "nan";
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    return std::string(buf, end);
}

std::string FormatFloat(float value) { return FormatShortest(value); }
std::string FormatFloat(double value) { return FormatShortest(value); }

}  // namespace engine
