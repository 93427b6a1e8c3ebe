#pragma once
// The engine's log: three levels and any number of sinks. Tests attach a LogCapture to read what was said.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // The console sink; tests may mute it while a capture is attached.
  static void SetConsoleEnabled(bool enabled);
  static void SetConsoleMinimumLevel(LogLevel level);
};

// Collects every line while it lives. It keeps room for a long session's lines from the start, so a game
// that says something in play (a hazard changing pace) allocates nothing while a capture listens.
class LogCapture : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string message;
  };
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view message) override;
  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear();

  static constexpr size_t kKeptLines = 1024;
  static constexpr size_t kKeptLineLength = 64;

 private:
  std::vector<Line> lines_;
  // Messages with their room already made, taken by the next lines and given back by Clear.
  std::vector<std::string> spare_;
};

}  // namespace engine
