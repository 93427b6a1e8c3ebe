/*
 * Enciphers and deciphers text and raw bytes with DES, and finds or derives the key to do it with.
 * Text passes through UTF-16LE bytes, the block cipher and base64, and deciphering runs the same
 * steps backwards. Both directions build their key through MakeKey, which turns to the default key
 * when the caller gives none. That default is shared by the whole program and held until it is set
 * or reloaded.
 */
#include "data/tables/encrypt_helper.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstdlib>
#include <optional>
#include <random>

#include "foundation/text/base64.h"
#include "data/tables/lenient_json.h"
#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"

namespace {

// No value means the configuration has not been read yet. A failed read is stored as an empty
// text, so it is neither retried nor logged again until ReloadDefaultKey.
std::optional<std::string>& ConfiguredKey() {
  static std::optional<std::string> key;
  return key;
}

// A non-empty environment variable wins over the resource. Failures are logged here and give an
// empty key; the exception comes later, when MakeKey finds the wrong length.
std::string ReadConfiguredKey() {
  if (const char* env = std::getenv(EncryptHelper::kKeyEnvironment); env && *env) return env;
  if (!engine::Resources::Exists(EncryptHelper::kSettingsResource, {".json", ".txt"})) {
    engine::Log::Error(std::string("[EncryptHelper]default key not configured - ") + EncryptHelper::kSettingsResource);
    return {};
  }
  auto text = engine::Resources::LoadText(EncryptHelper::kSettingsResource);
  try {
    auto settings = Oakhollow::LenientJson::Parse(text ? *text : "");
    if (settings.is_object() && settings.contains("DefaultKey") && settings["DefaultKey"].is_string()) {
      return settings["DefaultKey"].get<std::string>();
    }
    engine::Log::Error("[EncryptHelper]no \"DefaultKey\" text in the cipher settings");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[EncryptHelper]unreadable cipher settings - ") + e.what());
  }
  return {};
}

struct DesKey {
  des_ctx ctx;
  uint8_t iv[DES_BLOCK_SIZE];
};

// Builds a fresh key and IV for each call, because Nettle's CBC routines overwrite the IV as they
// go; a DesKey kept for a second message would start from the wrong one.
DesKey MakeKey(std::string_view key) {
  // The view points into the stored default key, so that key must not be set or reloaded while the
  // view is in use.
  std::string_view effective = key.empty() ? std::string_view(EncryptHelper::DefaultKey()) : key;
  std::vector<uint8_t> bytes = EncryptHelper::ConvertStringToByteArrayA(effective);
  // Must come before des_set_key, which reads eight bytes whatever the vector holds.
  if (bytes.size() != DES_KEY_SIZE) {
    throw CipherError("[EncryptHelper]key must be 8 ASCII characters, got " + std::to_string(bytes.size()) + " bytes");
  }
  DesKey k;
  // The return value only flags weak keys; derived keys (codes 48..89) can never be one.
  des_set_key(&k.ctx, bytes.data());
  std::copy(bytes.begin(), bytes.end(), k.iv);
  return k;
}

// Nettle's CBC routines call the cipher with a void* context. These two wrappers have exactly that
// signature, which avoids calling through a cast function pointer.
void DesEncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DesDecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

}  // namespace

const std::string& EncryptHelper::DefaultKey() {
  auto& key = ConfiguredKey();
  if (!key) key = ReadConfiguredKey();
  return *key;
}

// Takes the place of the configuration: neither the environment nor the resource is read until
// ReloadDefaultKey. Both calls end the life of the text that references from DefaultKey point to.
void EncryptHelper::SetDefaultKey(std::string key) { ConfiguredKey() = std::move(key); }
void EncryptHelper::ReloadDefaultKey() { ConfiguredKey().reset(); }

std::vector<uint8_t> EncryptHelper::Encrypt(const std::vector<uint8_t>& plain, std::string_view key) {
  DesKey k = MakeKey(key);
  // The pad is 1 to 8 bytes, each holding the pad's length: 13 bytes get three of value 3, and 16
  // bytes get a whole block of value 8. There is thus a pad for Decrypt to remove even when the
  // text fills its blocks.
  size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
  std::vector<uint8_t> padded(plain);
  padded.insert(padded.end(), pad, static_cast<uint8_t>(pad));
  std::vector<uint8_t> out(padded.size());
  cbc_encrypt(&k.ctx, DesEncryptBlocks, DES_BLOCK_SIZE, k.iv, padded.size(), out.data(), padded.data());
  return out;
}

std::vector<uint8_t> EncryptHelper::Decrypt(const std::vector<uint8_t>& cipher, std::string_view key) {
  DesKey k = MakeKey(key);
  // Empty input is refused too: Encrypt gives at least one block, and out.back() below needs a
  // byte to read.
  if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) {
    throw CipherError("[EncryptHelper]cipher text is not whole blocks (" + std::to_string(cipher.size()) + " bytes)");
  }
  std::vector<uint8_t> out(cipher.size());
  cbc_decrypt(&k.ctx, DesDecryptBlocks, DES_BLOCK_SIZE, k.iv, cipher.size(), out.data(), cipher.data());
  uint8_t pad = out.back();
  bool valid = pad >= 1 && pad <= DES_BLOCK_SIZE;
  // Checks the pad from the end. With pad at most 8 and at least one block in out, the index
  // cannot run below zero.
  for (size_t i = 0; valid && i < pad; ++i) valid = out[out.size() - 1 - i] == pad;
  if (!valid) throw CipherError("[EncryptHelper]Padding is invalid and cannot be removed");
  out.resize(out.size() - pad);
  return out;
}

// For example, "ab" becomes 4 bytes of UTF-16LE, is padded to one 8-byte block, enciphered, and
// written as base64.
std::string EncryptHelper::DesEncrypt(std::string_view str, std::string_view key) {
  return ConvertByteArrayToStringB(Encrypt(ConvertStringToByteArray(str), key));
}

std::string EncryptHelper::DesDecrypt(std::string_view str, std::string_view key) {
  return ConvertByteArrayToString(Decrypt(ConvertStringToByteArrayB(str), key));
}

std::string EncryptHelper::GenerateDesKeyByString(std::string_view sourceString) {
  // Seed: the UTF-16 codes weighted by position with a period of three. The generator is the standard's
  // mt19937, whose sequence is fixed by the language, so a key never changes between builds or devices.
  static constexpr uint32_t kWeights[3] = {31, 131, 1313};
  std::u16string units = engine::text::Utf8ToUtf16(sourceString);
  uint32_t seed = 0;
  // "AB" gives 65 * 31 + 66 * 131 = 10661; a fourth character would use 31 again. Long texts wrap
  // modulo 2^32, which is defined for unsigned values.
  for (size_t i = 0; i < units.size(); ++i) seed += static_cast<uint32_t>(units[i]) * kWeights[i % 3];
  std::mt19937 generator(seed);
  std::string key(8, '0');
  // The remainder is 0 to 41, so the characters run from '0' to 'Y' and pass MakeKey's ASCII and
  // length checks. A plain modulo is used because the results of std::uniform_int_distribution
  // differ between standard libraries.
  for (char& c : key) c = static_cast<char>(48 + generator() % 42);
  return key;
}

std::vector<uint8_t> EncryptHelper::ConvertStringToByteArray(std::string_view utf8) {
  return engine::text::Utf8ToUtf16LeBytes(utf8, false);
}

std::string EncryptHelper::ConvertByteArrayToString(const std::vector<uint8_t>& utf16le) {
  // Read as little-endian whatever the first two bytes are: the plain text has no byte-order mark.
  std::u16string units(utf16le.size() / 2, u'\0');
  // The low byte comes first: 0x41 0x00 gives U+0041. An odd last byte is left out, since the unit
  // count was halved rounding down.
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
  }
  return engine::text::Utf16ToUtf8(units);
}

std::vector<uint8_t> EncryptHelper::ConvertStringToByteArrayA(std::string_view ascii) {
  std::vector<uint8_t> out;
  out.reserve(ascii.size());
  for (char c : ascii) {
    // The cast matters where char is signed: bytes from 128 up would be negative there and pass
    // the test.
    if (static_cast<unsigned char>(c) > 127) throw CipherError("[EncryptHelper]key is not ASCII");
    out.push_back(static_cast<uint8_t>(c));
  }
  return out;
}

std::string EncryptHelper::ConvertByteArrayToStringA(const std::vector<uint8_t>& ascii) {
  std::string out;
  out.reserve(ascii.size());
  // Unlike the opposite direction, this does not throw: a byte outside ASCII becomes '?', so the
  // original cannot be recovered from the text.
  for (uint8_t b : ascii) out += b < 128 ? static_cast<char>(b) : '?';
  return out;
}

std::vector<uint8_t> EncryptHelper::ConvertStringToByteArrayB(std::string_view base64) {
  auto bytes = Oakhollow::Base64Decode(base64);
  if (!bytes) throw CipherError("[EncryptHelper]The input is not a valid Base-64 string");
  return *bytes;
}

std::string EncryptHelper::ConvertByteArrayToStringB(const std::vector<uint8_t>& bytes) {
  return Oakhollow::Base64Encode(bytes);
}
