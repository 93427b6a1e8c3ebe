#include "engine/io/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  bool console = true;
  LogLevel consoleMin = LogLevel::Info;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  if (s.console && level >= s.consoleMin) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  // A sink may remove itself while being called, so walk a stable count.
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i]->Write(level, message);
}

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

void Log::RemoveSink(LogSink* sink) {
  auto& v = State().sinks;
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Log::SetConsoleMinimumLevel(LogLevel level) { State().consoleMin = level; }

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view message) { lines_.push_back({level, std::string(message)}); }

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.message.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level == level && l.message.find(fragment) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace engine
