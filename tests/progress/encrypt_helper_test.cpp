/*
 * Checks the DES-CBC text cipher behind the save files, the source of its default key, the key
 * made from a user ID, and the byte and text conversions. Encryption runs from text through
 * UTF-16LE bytes and DES blocks to base64, and decryption runs back the same way. The default key
 * is shared by all calls, so a test that changes its source must call ReloadDefaultKey before it
 * looks at the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "datatable/test_resources.h"
#include "engine/backend/headless/harness.h"
#include "data/tables/encrypt_helper.h"

namespace {
struct CipherTest : ::testing::Test {
  engine::Harness h;
  datatest::TempResources res;  // also loads the shipped cipher settings
};
}  // namespace

TEST_F(CipherTest, MatchesAnIndependentDesCbcImplementation) {
  // Expected texts made with `openssl enc -des-cbc` over the UTF-16LE bytes, key and IV equal.
  struct Case {
    const char* plain;
    const char* key;
    const char* cipher;
  };
  const Case cases[] = {
      {"{}", "pq7vd2zk", "WpAgmeSg5n8="},
      {"[\n\t{\n\t\t\"ID\" : \"1\"\n\t}\n]\n펠코", "pq7vd2zk",
       "GJw13P9hn8O5IiqvIRzKncw+SjrN0/20NmxXeXILH3yHA6B9VRxhHRshozbbglheFduAgzAcWzk="},
      {"Quillon", "0123:;<=", "ym3/WY3fWQd+I/6zZ5qx6w=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    // Both directions are compared with fixed texts, because a round trip alone would also pass if
    // both sides shared one mistake. "{}" is 4 bytes in UTF-16LE, padded to one block of 8, hence
    // 12 base64 characters.
    EXPECT_EQ(EncryptHelper::DesEncrypt(c.plain, c.key), c.cipher);
    EXPECT_EQ(EncryptHelper::DesDecrypt(c.cipher, c.key), c.plain);
  }
}

TEST_F(CipherTest, DefaultKeyComesFromTheSettings) {
  EXPECT_EQ(EncryptHelper::DefaultKey().size(), 8u);
  EXPECT_EQ(EncryptHelper::DesEncrypt("same text", ""), EncryptHelper::DesEncrypt("same text", EncryptHelper::DefaultKey()));
  EXPECT_EQ(EncryptHelper::DesEncrypt("same text", ""), EncryptHelper::DesEncrypt("same text", "")) << "fixed IV";

  setenv(EncryptHelper::kKeyEnvironment, "envkey12", 1);
  EncryptHelper::ReloadDefaultKey();
  EXPECT_EQ(EncryptHelper::DefaultKey(), "envkey12");
  // The variable has to go before the next reload, or it would supply the key again and the case
  // without any key would not be reached.
  unsetenv(EncryptHelper::kKeyEnvironment);

  EncryptHelper::ReloadDefaultKey();  // the resource folder is now the empty test folder
  EXPECT_EQ(EncryptHelper::DefaultKey(), "");
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "[EncryptHelper]default key not configured"));
  EXPECT_THROW(EncryptHelper::DesEncrypt("x", ""), CipherError) << "no silent fallback key";
  res.WriteText("Settings/Cipher.json", R"({"DefaultKey" : "abcdefgh"})");
  EncryptHelper::ReloadDefaultKey();
  EXPECT_EQ(EncryptHelper::DefaultKey(), "abcdefgh");
  EncryptHelper::ReloadDefaultKey();
}

TEST_F(CipherTest, BadKeysAndCipherTextsAreErrors) {
  // The last key has eight characters but takes twelve bytes in UTF-8, so eight visible characters
  // are not enough.
  for (const char* key : {"short", "ninechars", "ключ1234"}) EXPECT_THROW(EncryptHelper::DesEncrypt("x", key), CipherError) << key;
  const std::string good = EncryptHelper::DesEncrypt("hello world", "pq7vd2zk");
  // "AAAA" is valid base64 but decodes to 3 bytes, less than a block. The cut text has 16 of 32
  // characters, which is 12 bytes or one and a half blocks. The last entry lacks its closing "=".
  const std::string bad[] = {"not base64 !", "AAAA", good.substr(0, good.size() / 2), "", "WpAgmeSg5n8"};
  for (const auto& text : bad) EXPECT_THROW(EncryptHelper::DesDecrypt(text, "pq7vd2zk"), CipherError) << text;
  // A wrong key almost always breaks the padding; when it does not, the text is garbage, never the original.
  try {
    EXPECT_NE(EncryptHelper::DesDecrypt(good, "zk2dv7qp"), "hello world");
  } catch (const CipherError&) {
  }
}

TEST(SaveFileKey, IsAPureFunctionOfTheUserID) {
  std::set<std::string> keys;
  // Some IDs differ only in case, in the order of two letters or in an added digit, so a key that
  // ignored any of these would repeat and shrink the set.
  for (const char* id : {"Quillon", "quillon", "nollinuQ", "", "펠코", "a", "Quillon2", "uQillon"}) {
    std::string key = EncryptHelper::GenerateDesKeyByString(id);
    ASSERT_EQ(key.size(), 8u);
    for (char c : key) {
      EXPECT_GE(c, 48);
      EXPECT_LE(c, 89);
    }
    EXPECT_EQ(key, EncryptHelper::GenerateDesKeyByString(id));
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 8u) << "different IDs, different keys";
  // Saves already on players' devices depend on this exact value.
  EXPECT_EQ(EncryptHelper::GenerateDesKeyByString("Quillon"), "U2O3CLNE");
}

TEST(Conversions, Utf16AsciiAndBase64) {
  auto bytes = EncryptHelper::ConvertStringToByteArray("A펠");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x41, 0x00, 0xA0, 0xD3}));
  // The literal is split because the A would otherwise be read as one more hex digit of the escape
  // before it.
  EXPECT_EQ(EncryptHelper::ConvertByteArrayToString({0xFF, 0xFE, 0x41, 0x00}), "\xEF\xBB\xBF" "A")
      << "no byte-order mark is taken from the plain text";
  EXPECT_EQ(EncryptHelper::ConvertByteArrayToString({0x41, 0x00, 0x42}), "A") << "an odd byte is dropped";
  EXPECT_EQ(EncryptHelper::ConvertStringToByteArrayA("ab"), (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(EncryptHelper::ConvertByteArrayToStringA({'o', 'k', 0xC3}), "ok?");
  EXPECT_EQ(EncryptHelper::ConvertByteArrayToStringB({1, 2, 3, 4}), "AQIDBA==");
  EXPECT_EQ(EncryptHelper::ConvertStringToByteArrayB("AQIDBA=="), (std::vector<uint8_t>{1, 2, 3, 4}));
}
