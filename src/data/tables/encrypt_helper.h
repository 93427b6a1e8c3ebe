#pragma once
// The cipher chain of the save file and of the enciphered tables and level data: UTF-16LE text, DES in CBC
// mode with PKCS#7 padding (key and IV the same 8 ASCII bytes), base64. The default key is a setting
// ("Settings/Cipher" in the resource folder, or $SKYRUNG_CIPHER_KEY), never part of the code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/table_error.h"

class CipherError : public Oakhollow::TableError {
 public:
  using Oakhollow::TableError::TableError;
};

class EncryptHelper {
 public:
  static constexpr const char* kSettingsResource = "Settings/Cipher";
  static constexpr const char* kKeyEnvironment = "SKYRUNG_CIPHER_KEY";

  // The key used whenever a cipher call gets an empty key; read from the configuration on first use.
  static const std::string& DefaultKey();
  static void SetDefaultKey(std::string key);
  // Forgets the configured key so the next use reads the configuration again.
  static void ReloadDefaultKey();

  // Throw CipherError: a key whose ASCII form is not 8 bytes; on deciphering also bad base64, a ciphertext
  // that is not whole blocks, or broken padding (which is what a wrong key usually gives).
  static std::string DesEncrypt(std::string_view str, std::string_view key);
  static std::string DesDecrypt(std::string_view str, std::string_view key);

  // Eight characters with codes 48..89, a pure function of the source text.
  static std::string GenerateDesKeyByString(std::string_view sourceString);

  static std::vector<uint8_t> ConvertStringToByteArray(std::string_view utf8);  // UTF-16LE, no BOM
  static std::string ConvertByteArrayToString(const std::vector<uint8_t>& utf16le);
  static std::vector<uint8_t> ConvertStringToByteArrayA(std::string_view ascii);  // throws on non-ASCII
  static std::string ConvertByteArrayToStringA(const std::vector<uint8_t>& ascii);
  static std::vector<uint8_t> ConvertStringToByteArrayB(std::string_view base64);  // throws on bad base64
  static std::string ConvertByteArrayToStringB(const std::vector<uint8_t>& bytes);

  static std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& plain, std::string_view key);
  static std::vector<uint8_t> Decrypt(const std::vector<uint8_t>& cipher, std::string_view key);
};
