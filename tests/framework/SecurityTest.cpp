// The save-file cipher: Base64, the stored layout (salt, IV, blocks), fresh randomness per call,
// and the errors of texts that are not save files.
#include "framework/Base64.h"
#include "framework/Security.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sr {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64Test, EncodesTheStandardVectors) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, Bytes(plain));
  }
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Base64Test, DecodingIsStrict) {
  const char* rejected[] = {
      "Zg",        // not a multiple of four
      "Zg=",       // idem
      "Zm9v\n",    // line break
      " Zm9v",     // blank
      "Zm 9",      // blank inside
      "Zm9-",      // URL-safe alphabet
      "Z===",      // three padding characters
      "=Zm9",      // padding first
      "Zg==Zm9v",  // padding in the middle
      "Zh==",      // unused bits set (would also read as "f")
      "Zm9=",      // idem for one padding character
  };
  for (const char* text : rejected) EXPECT_FALSE(Base64Decode(text)) << '"' << text << '"';
}

TEST(SecurityTest, StoresSaltIvAndWholeBlocks) {
  for (std::string plain : {std::string(), std::string(31, 'a'), std::string(32, 'b'), std::string(100, 'c')}) {
    auto stored = Base64Decode(Security::Encrypt(plain, "Pass1234"));
    ASSERT_TRUE(stored);
    size_t blocks = plain.size() / 32 + 1;
    EXPECT_EQ(stored->size(), 64 + 32 * blocks) << plain.size();
  }
}

TEST(SecurityTest, EveryEncryptionDiffersAndAllDecryptAlike) {
  const std::string json = R"({"nCoins":12,"level":3,"skins":["Boy"]})";
  std::set<std::string> texts, salts, ivs;
  for (int i = 0; i < 4; ++i) {
    std::string text = Security::Encrypt(json, "Pass1234");
    auto stored = *Base64Decode(text);
    texts.insert(text);
    salts.insert(std::string(stored.begin(), stored.begin() + 32));
    ivs.insert(std::string(stored.begin() + 32, stored.begin() + 64));
    EXPECT_EQ(Security::Decrypt(text, "Pass1234"), json);
  }
  EXPECT_EQ(texts.size(), 4u);
  EXPECT_EQ(salts.size(), 4u);
  EXPECT_EQ(ivs.size(), 4u);
}

TEST(SecurityTest, KeepsUtf8TextIntact) {
  const std::string text = "Ninja \xE5\xBF\x8D\xE8\x80\x85 \xF0\x9F\x94\xA5";
  EXPECT_EQ(Security::Decrypt(Security::Encrypt(text, "Pass1234"), "Pass1234"), text);
}

// A save file of a record with 5 coins under the passphrase "Golden42", kept from an earlier
// build: it pins the format (key derivation, cipher, padding, layout) against accidental change.
const char* kGoldenFile =
    "20DyVWlcGIgGQP41f9xxR/rQmOxmuTUxAN6yF04qzbzA7GIqyGMK4098uR55xnkiAcoUN2P2hicx0ISD1QUuue"
    "BZAPFKR56KQOQSFUreOpXeOOC/m26KaczjxsLsAhGO5L9zVnTOiAERCCQ94pbBumyQ56C1JS6D6+Zlsd68ul5Y"
    "MQF+xrj+b5ZxTSDYYbcYPQerUgo17spZOEXeWzcxWmhbfuW7RaZ8xkfc5N8b5jetbnflfyECAv5dNbgb/LAkY4"
    "a2S2tf5trbhZEvntkpi1tD+FFfv3w5281+KNQ/FOHZ0sgXGAAFQXZnUmz5WKyLdw7g5NXMxBTYWIvo5GjRoQ==";

TEST(SecurityTest, ReadsAFileOfTheFormat) {
  EXPECT_EQ(Security::Decrypt(kGoldenFile, "Golden42"),
            R"({"nCoins":5,"level":1,"playCount":0,"levelFinish":1,"firstTime":"","skins":[],"currentSkin":0,)"
            R"("levelFireRate":1,"levelDmg":1,"maxIndexLevelCard":-1,"baseMoneyBuyGun":0,"currentStage":0})");
}

// The key derivation every save file depends on: the published PBKDF2-HMAC-SHA1 vectors, a key
// of several blocks ending in a part of one, a pass phrase longer than a SHA-1 block (hashed
// first), one exactly a block long, and an empty one.
TEST(SecurityTest, DerivesTheStandardPbkdf2Keys) {
  struct Case {
    std::string passPhrase;
    std::string salt;
    int iterations;
    size_t keyBytes;
    const char* hex;
  };
  std::string hundred, thirtyTwo;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>(i);
  for (int i = 200; i < 232; ++i) thirtyTwo += static_cast<char>(i);
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
      {hundred, thirtyTwo, 1000, 32, "aa15c96440f233122459f6c573cf0837e4d96c53197cfb03ca91e7a56f8ad0c9"},
      {std::string(64, 'x'), "", 3, 41, "b4723bdf067c1471fd0bd853f993a86f8c0ef45e9c641042c39737e736947ea63f104cfff297f502b5"},
      {"", "salt", 2, 20, "133a4ce837b4d2521ee2bf03e11c71ca794e0797"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> key(c.keyBytes);
    std::vector<uint8_t> salt = Bytes(c.salt);
    ASSERT_TRUE(Pbkdf2HmacSha1(c.passPhrase, salt, c.iterations, key)) << c.hex;
    std::string hex;
    for (uint8_t b : key) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    EXPECT_EQ(hex, c.hex) << c.passPhrase.size() << "-byte pass phrase, " << c.iterations << " rounds";
  }
}

TEST(SecurityTest, SkipsAByteOrderMarkAndWhiteSpaceThatEditorsAdd) {
  const std::string json = R"({"nCoins":5})";
  const std::string saved = Security::Encrypt(json, "Pass1234");
  std::string wrapped;  // as MIME tools wrap Base64: 76 columns, CRLF
  for (size_t i = 0; i < saved.size(); i += 76) wrapped += saved.substr(i, 76) + "\r\n";
  const std::string texts[] = {saved + "\n", saved + "\r\n", " " + saved, "\xEF\xBB\xBF" + saved,
                               "\xEF\xBB\xBF" + wrapped, "\t" + saved + " \n\n"};
  for (const std::string& text : texts) EXPECT_EQ(Security::Decrypt(text, "Pass1234"), json) << text;
}

TEST(SecurityTest, RejectsTextsThatAreNotSaveFiles) {
  const std::string valid = Security::Encrypt("{}", "Pass1234");
  const std::string tooShort = Base64Encode(std::vector<uint8_t>(64, 0));  // salt and IV, no block
  const std::string ragged = Base64Encode(std::vector<uint8_t>(64 + 33, 0));
  struct Case {
    std::string text;
    const char* passphrase;
    const char* reason;
  } cases[] = {
      {"", "Pass1234", "too short"},
      {"not base64 at all!", "Pass1234", "not Base64"},
      {valid + "\n*", "Pass1234", "not Base64"},  // skipped line breaks do not excuse other bytes
      {"\xEF\xBB" + valid, "Pass1234", "not Base64"},  // half a byte-order mark
      {tooShort, "Pass1234", "too short"},
      {ragged, "Pass1234", "whole number"},
      {kGoldenFile, "Golden43", "padding"},  // another passphrase
  };
  for (const auto& c : cases) {
    try {
      Security::Decrypt(c.text, c.passphrase);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SecurityError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(c.passphrase), std::string::npos) << "the message shows the passphrase";
    }
  }
}

}  // namespace
}  // namespace sr
