#pragma once
// Log: the engine's one message sink.
//
// Three levels (info, warning, error) and two voices: the game's own messages,
// which the game's log switch can silence, and the engine's (content errors,
// file errors), which always reach stderr. Every message that is emitted also
// lands in an in-memory buffer that tests read and clear.
//
// Main thread only, like every other engine call.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    bool engine;  // an engine message: never silenced
};

class Log {
public:
    // The game's voice; silenced when the switch is off.
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // The engine's voice: content and file errors. Always printed.
    static void EngineInfo(std::string_view text);
    static void EngineWarning(std::string_view text);
    static void EngineError(std::string_view text);

    // The game's log switch (on by default; the game controller turns it off
    // outside debug mode).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Print to stderr as well as to the buffer (on by default). Tests and
    // tools that expect many messages may turn printing off.
    static void SetEcho(bool echo);

    static const std::vector<LogEntry>& Buffer();
    static void ClearBuffer();
    // True when some buffered entry contains `fragment`.
    static bool Contains(std::string_view fragment);
    static std::size_t Count(std::string_view fragment);

private:
    static void Emit(LogLevel level, std::string_view text, bool engine);
};

// Shortest text that reads back as the same float: "1", "0.5", "0.25", "1e+10".
std::string FormatFloat(float value);
std::string FormatFloat(double value);

}  // namespace engine
