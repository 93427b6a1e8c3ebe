#pragma once
// The record of the sounds started, oldest first, for tests and scripted runs to ask what played. It keeps
// the last `capacity` in one ring taken when the first is recorded, and names clips and sources by views of
// names it keeps once each (ahead, as clips load and sources are made), so recording a sound in play
// allocates nothing.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

class PlayedLog {
 public:
  struct Played {
    std::string_view clip;    // resource path
    std::string_view source;  // name of the playing object; empty for a sound played at a point
    float volume;             // what the listener hears at the start, mute and distance included
    bool loop;
    bool oneShot;
    bool positioned;
    Vec3 position;
    int frame;
  };

  explicit PlayedLog(size_t capacity) : capacity_(capacity) {}

  // `clip` and `source` are copied into the names kept (only the first time each is seen).
  void Add(Played played) {
    played.clip = Keep(played.clip);
    played.source = Keep(played.source);
    if (ring_.empty()) ring_.reserve(capacity_);
    if (ring_.size() < capacity_) {
      ring_.push_back(played);
      return;
    }
    ring_[first_] = played;
    first_ = (first_ + 1) % capacity_;
  }
  void KeepName(std::string_view name) { Keep(name); }
  void clear() {
    ring_.clear();
    first_ = 0;
  }

  size_t size() const { return ring_.size(); }
  bool empty() const { return ring_.empty(); }
  const Played& operator[](size_t i) const { return ring_[(first_ + i) % ring_.size()]; }
  const Played& front() const { return (*this)[0]; }
  const Played& back() const { return (*this)[size() - 1]; }

  class const_iterator {
   public:
    const_iterator(const PlayedLog* log, size_t i) : log_(log), i_(i) {}
    const Played& operator*() const { return (*log_)[i_]; }
    const Played* operator->() const { return &(*log_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    const PlayedLog* log_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  std::string_view Keep(std::string_view name) {
    if (name.empty()) return {};
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(name).first;
    return *it;
  }

  size_t capacity_;
  std::vector<Played> ring_;
  size_t first_ = 0;
  // A set's strings stay where they are as others join.
  std::set<std::string, std::less<>> names_;
};

}  // namespace engine
