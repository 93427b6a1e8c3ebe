/*
 * Passes a message to stderr, if the console is on and the level high enough, then to the
 * registered sinks in the order they were added. One recursive mutex guards the sink list and the
 * console settings and stays held while sinks run, so only one thread at a time is inside them.
 * LogCapture is a sink that registers itself for its own lifetime and stores lines in strings it
 * recycles through Clear.
 */
#include "engine/io/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  // Background file writes log their failures from their own thread. Recursive: a sink may log, or
  // remove itself, while it is being called.
  std::recursive_mutex mutex;
  // Borrowed pointers: nothing here deletes them, so a sink must be removed before it is
  // destroyed.
  std::vector<LogSink*> sinks;
  bool console = true;
  LogLevel consoleMin = LogLevel::Info;
};

// Never destroyed: background file writes still finishing while the process ends may log.
LogState& State() {
  static LogState& state = *new LogState;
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
  std::lock_guard lock(s.mutex);
  // The minimum level filters the console only; sinks receive every level.
  if (s.console && level >= s.consoleMin) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  // A sink may remove itself while being called, so walk a stable count.
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i]->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Drops every entry for this sink, even if it was added twice; an unknown sink changes nothing.
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.console = enabled;
}

void Log::SetConsoleMinimumLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleMin = level;
}

LogCapture::LogCapture() {
  lines_.reserve(kKeptLines);
  spare_.resize(kKeptLines);
  for (std::string& message : spare_) message.reserve(kKeptLineLength);
  Log::AddSink(this);
}

// Removal takes the log's mutex, so it waits for a Write under way on another thread before the
// lines are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view message) {
  std::string text;
  // Once kKeptLines messages are held without a Clear, the spares are used up and a line starts
  // from a fresh string.
  if (!spare_.empty()) {
    text = std::move(spare_.back());
    spare_.pop_back();
  }
  text.assign(message);
  lines_.push_back({level, std::move(text)});
}

void LogCapture::Clear() {
  for (Line& line : lines_) {
    line.message.clear();
    spare_.push_back(std::move(line.message));
  }
  lines_.clear();
}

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
