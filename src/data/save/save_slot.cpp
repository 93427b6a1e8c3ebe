#include "data/save/save_slot.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/io/file_lock.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/key_value_list.h"
#include "data/save/save_text.h"

namespace fs = std::filesystem;

namespace {
// A player's save is a few hundred bytes; the room only grows past this for a store far larger.
constexpr size_t kTextRoom = 4096;
}  // namespace

std::shared_ptr<SaveSlot> SaveSlot::For(const fs::path& main, std::string_view key) {
  // Never destroyed, like the writer's queue, which may still run a job of any of them at exit.
  static std::mutex& mutex = *new std::mutex;
  static std::vector<std::shared_ptr<SaveSlot>>& slots = *new std::vector<std::shared_ptr<SaveSlot>>;
  std::lock_guard lock(mutex);
  // A slot only this list holds is no store's any more; once the queue has no job of its file, none can
  // come, since a new store would ask here first.
  std::erase_if(slots, [&](const std::shared_ptr<SaveSlot>& slot) {
    return slot.use_count() == 1 && slot->_main != main && engine::WriteQueue::Forget(slot->_main);
  });
  for (const std::shared_ptr<SaveSlot>& slot : slots)
    if (slot->_main == main) return slot;
  return slots.emplace_back(std::make_shared<SaveSlot>(main, std::string(key)));
}

SaveSlot::SaveSlot(fs::path main, std::string key)
    : _main(std::move(main)), _backup(fs::path(_main) += ".bak"), _key(std::move(key)) {
  _pending.reserve(kTextRoom);
  _writing.reserve(kTextRoom);
}

bool SaveSlot::Save(const KeyValueList& list) {
  {
    std::lock_guard lock(_mutex);
    _pending.clear();
    list.AppendJson(_pending);
    _fresh = true;
  }
  // Both closures hold one pointer, which std::function keeps without allocating. An earlier write's
  // failure is not this one's: its own result comes from Flush, or here where it ran at once.
  return engine::WriteQueue::Queue(_main, [this] { return Write(); }, [this] { Take(); });
}

bool SaveSlot::Flush() { return engine::WriteQueue::Finish(_main); }

void SaveSlot::Take() {
  std::lock_guard lock(_mutex);
  if (!_fresh) return;
  // Swapped, not copied: the two texts hand their room back and forth.
  std::swap(_pending, _writing);
  // The writer grows the caller's room ahead of the store, so a save made in play never has to.
  if (_pending.capacity() < 2 * _writing.size()) _pending.reserve(2 * _writing.size());
  _fresh = false;
  _taken = true;
}

bool SaveSlot::Write() {
  if (!_taken) return true;
  // Another process (the data tool, a second game) may be updating the same save.
  const engine::FileLock lock(_main);
  const std::vector<uint8_t> bytes = engine::text::Utf8ToUtf16LeBytes(EncryptHelper::DesEncrypt(_writing, _key), true);
  std::error_code ec;
  if (fs::is_regular_file(_main, ec)) {
    // Only a file that reads back under our key becomes the backup; anything else is kept aside untouched.
    auto old = engine::Resources::ReadFile(_main);
    if (old && SaveText::Reads(engine::text::DecodeText(*old), _key)) {
      engine::Paths::WriteFileAtomically(_backup, old->data(), old->size());
    } else if (engine::Paths::KeepAside(_main).empty()) {
      engine::Log::Error("[UserDataTable]cannot move the unreadable save aside, not overwriting it - " + _main.string());
      return false;
    }
  }
  if (!engine::Paths::WriteFileAtomically(_main, bytes.data(), bytes.size())) {
    engine::Log::Error("[UserDataTable]save failed - " + _main.string() + " : " + std::strerror(errno));
    return false;
  }
  return true;
}
