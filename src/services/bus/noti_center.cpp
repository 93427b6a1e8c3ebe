#include "services/bus/noti_center.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/io/log.h"

namespace {

NotiCenter::PostObserver& PostObserverSlot() {
  static NotiCenter::PostObserver observer;
  return observer;
}

// Posting a code from one of its own handlers, or registering for it there, would apply removals to or
// grow the list being walked. The game never does either; catching it loudly keeps it that way.
[[noreturn]] void ThrowPostingLimit(const char* what, int32_t notiID) {
  std::string message = std::string("[NotiCenter]") + what + " inside a post of the same code - " + std::to_string(notiID);
  engine::Log::Error(message);
  throw std::logic_error(message);
}

}  // namespace

NotiHandler NotiHandler::Closure(Function function) {
  NotiHandler h;
  h._closure = std::make_shared<const Function>(std::move(function));
  return h;
}

void NotiHandler::operator()(int32_t notiID, const NotiParams& parameters) const {
  if (_closure) {
    (*_closure)(notiID, parameters);
  } else if (_invoke) {
    if (!_watched) return _invoke(_receiver, notiID, parameters);
    // Held for the call, so a handler that ends its own receiver's life does not pull it from under itself.
    std::shared_ptr<const void> receiver = _life.lock();
    if (receiver) _invoke(_receiver, notiID, parameters);
  }
}

bool NotiHandler::operator==(const NotiHandler& other) const {
  if (_closure || other._closure) return _closure == other._closure;
  return _receiver == other._receiver && _method == other._method && !_life.owner_before(other._life) &&
         !other._life.owner_before(_life);
}

void NotiHandler::Watch(std::weak_ptr<const engine::Component> life) {
  // An empty reference is told apart from an expired one by ownership, not by expiry.
  _watched = life.owner_before(std::weak_ptr<const engine::Component>()) ||
             std::weak_ptr<const engine::Component>().owner_before(life);
  _life = std::move(life);
}

NotiCenter::NotiCenter() : _tables(std::make_shared<Tables>()) { _tables->posting.reserve(8); }

NotiCenter::~NotiCenter() = default;

void NotiCenter::AddCallbackToTable(HandlerTable& targetTable, int32_t notiID, NotiHandler callback) {
  std::vector<NotiHandler>& handlers = targetTable[notiID];
  // Pooled objects come and go as listeners all through play; room for a crowd of them from the start
  // keeps a busier moment than any before from growing the list mid-frame.
  if (handlers.capacity() == 0) handlers.reserve(kHandlersReserved);
  handlers.push_back(std::move(callback));
}

NotiCenter::Registration NotiCenter::Register(int32_t notiID, NotiHandler callback) {
  if (IsPosting(notiID)) ThrowPostingLimit("registering", notiID);
  AddCallbackToTable(_tables->observerTable, notiID, callback);
  return Registration(_tables, notiID, std::move(callback));
}

void NotiCenter::Registration::Cancel() {
  if (auto t = _tables.lock()) {
    const bool posting = std::find(t->posting.begin(), t->posting.end(), _notiID) != t->posting.end();
    if (posting) {
      // The walk of this code is running: the removal waits for its next post.
      AddCallbackToTable(t->observerTableToDelete, _notiID, std::move(_handler));
    } else {
      // Pooled objects register and cancel codes that may not be posted for a long while; queued, their
      // removals (and the registrations themselves) would pile up until then.
      std::vector<NotiHandler>& handlers = t->observerTable[_notiID];
      auto it = std::find(handlers.begin(), handlers.end(), _handler);
      if (it != handlers.end()) handlers.erase(it);
    }
  }
  _tables.reset();
}

Canceller NotiCenter::AddObserver(int32_t notiID, NotiHandler callback) {
  if (IsPosting(notiID)) ThrowPostingLimit("registering", notiID);
  AddCallbackToTable(_tables->observerTable, notiID, callback);
  std::weak_ptr<Tables> tables = _tables;
  // Each call queues one removal, as the bus has always done for its cancellers.
  return [tables, notiID, callback = std::move(callback)]() {
    if (auto t = tables.lock()) AddCallbackToTable(t->observerTableToDelete, notiID, callback);
  };
}

void NotiCenter::AddObserverToOnlyOneNoti(int32_t notiID, NotiHandler callback) {
  // The wrapper queues its own removal, so it has to know its own identity: it keeps a weak reference
  // to its closure (a strong one would never be freed).
  auto self = std::make_shared<std::weak_ptr<const NotiHandler::Function>>();
  std::weak_ptr<Tables> tables = _tables;
  NotiHandler wrapper = NotiHandler::Closure(
      [tables, notiID, self, callback = std::move(callback)](int32_t id, const NotiParams& parameters) {
        callback(id, parameters);
        auto t = tables.lock();
        auto closure = self->lock();
        if (t && closure) AddCallbackToTable(t->observerTableToDelete, notiID, NotiHandler::FromClosure(closure));
      });
  *self = wrapper._closure;
  AddObserver(notiID, std::move(wrapper));
}

void NotiCenter::Send(int32_t notiID, const NotiParams& parameters) {
  if (PostObserverSlot()) PostObserverSlot()(*this, notiID, parameters);
  Tables& t = *_tables;
  auto entry = t.observerTable.find(notiID);
  if (entry == t.observerTable.end()) return;
  if (IsPosting(notiID)) ThrowPostingLimit("posting", notiID);
  DeleteUnusedCallbacks(notiID);

  // Keeps the tables alive even if a handler tears the scene's director down mid-post.
  std::shared_ptr<Tables> keep = _tables;
  t.posting.push_back(notiID);
  struct PopOnExit {
    std::vector<int32_t>& posting;
    ~PopOnExit() { posting.pop_back(); }
  } pop{t.posting};
  // Handlers can neither join nor leave this list while it is walked (see ThrowPostingLimit), so only the
  // walk itself erases, and the index stays valid.
  std::vector<NotiHandler>& handlers = entry->second;
  for (size_t i = 0; i < handlers.size();) {
    if (handlers[i].receiverGone()) {
      handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    handlers[i](notiID, parameters);
    ++i;
  }
}

void NotiCenter::DeleteUnusedCallbacks(int32_t notiID) {
  Tables& t = *_tables;
  auto pending = t.observerTableToDelete.find(notiID);
  if (pending == t.observerTableToDelete.end() || pending->second.empty()) return;
  std::vector<NotiHandler>& handlers = t.observerTable[notiID];
  for (const NotiHandler& doomed : pending->second) {
    auto it = std::find(handlers.begin(), handlers.end(), doomed);
    if (it != handlers.end()) handlers.erase(it);
  }
  pending->second.clear();
}

bool NotiCenter::IsPosting(int32_t notiID) const {
  const auto& posting = _tables->posting;
  return std::find(posting.begin(), posting.end(), notiID) != posting.end();
}

size_t NotiCenter::HandlerCount(int32_t notiID) const {
  auto it = _tables->observerTable.find(notiID);
  return it == _tables->observerTable.end() ? 0 : it->second.size();
}

size_t NotiCenter::PendingRemovalCount(int32_t notiID) const {
  auto it = _tables->observerTableToDelete.find(notiID);
  return it == _tables->observerTableToDelete.end() ? 0 : it->second.size();
}

void NotiCenter::SetPostObserver(PostObserver observer) { PostObserverSlot() = std::move(observer); }
