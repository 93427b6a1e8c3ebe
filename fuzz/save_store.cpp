// The save store, in its three forms: the plain JSON inside the cipher, the file's bytes, and the
// enciphered text. A failed load changes nothing; a load that succeeds, saved and loaded again, gives
// the same store.
#include "fuzz_support.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/user_data_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  if (size == 0) return 0;
  static const std::string key = EncryptHelper::GenerateDesKeyByString("Fuzz");
  const uint8_t form = data[0] % 3;
  const std::string text(fuzzing::Text(data + 1, size - 1));

  UserDataTable store("Fuzz", false);
  store.SetString("BEFORE", "kept");
  const std::string before = store.SerializeTable();
  bool loaded = false;
  if (form == 0) {
    loaded = store.LoadFromString(EncryptHelper::DesEncrypt(text, key));
  } else if (form == 1) {
    loaded = store.LoadFromBytes(std::vector<uint8_t>(data + 1, data + size));
  } else {
    loaded = store.LoadFromString(text);
  }
  if (!loaded) {
    fuzzing::Check(store.SerializeTable() == before, "a failed load changed the store");
    return 0;
  }
  const std::string saved = store.SerializeTable();
  UserDataTable again("Fuzz", false);
  fuzzing::Check(again.LoadFromString(EncryptHelper::DesEncrypt(saved, key)), "a loaded store, saved, does not load");
  fuzzing::Check(again.SerializeTable() == saved, "a loaded store, saved and loaded again, changed");
  return 0;
}
