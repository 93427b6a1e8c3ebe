#include "deadline_server.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// A thread per connection, at most `limit` at once; the accept loop waits when all are taken.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  explicit ThreadPerConnection(size_t limit) : _limit(limit) {}
  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(_mutex);
    _freed.wait(lock, [&] { return _running < _limit; });
    ++_running;
    std::thread([this, fn = std::move(fn)] {
      fn();
      std::lock_guard done(_mutex);
      --_running;
      _freed.notify_all();
    }).detach();
  }
  // Every connection ends within its read deadlines, so this wait is bounded.
  void shutdown() override {
    std::unique_lock lock(_mutex);
    _freed.wait(lock, [&] { return _running == 0; });
  }

 private:
  const size_t _limit;
  std::mutex _mutex;
  std::condition_variable _freed;
  size_t _running = 0;
};

}  // namespace

DeadlineServer::DeadlineServer(std::chrono::milliseconds readDeadline) {
  new_task_queue = [] { return new ThreadPerConnection(kMaxConnections); };
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(readDeadline);
  set_read_timeout(seconds.count(), std::chrono::duration_cast<std::chrono::microseconds>(readDeadline - seconds).count());
  // One request a connection: a client cannot keep its thread by asking again and again.
  set_keep_alive_max_count(1);
}
