#include "framework/Security.h"

#include "framework/Base64.h"
#include "framework/Rijndael.h"
#include "platform/Crypto.h"

#include <span>
#include <vector>

namespace sr {
namespace {

constexpr size_t kSaltBytes = 32, kIvBytes = 32, kKeyBytes = Security::Keysize / 8;

// Key material that wipes itself, so no copy of a derived key outlives its use.
struct KeyBytes {
  std::array<uint8_t, kKeyBytes> bytes{};
  ~KeyBytes() { SecureWipe(bytes.data(), bytes.size()); }
};

void DeriveKey(std::string_view passPhrase, std::span<const uint8_t> salt, KeyBytes& key) {
  if (!Pbkdf2HmacSha1(passPhrase, salt, Security::DerivationIterations, key.bytes))
    throw SecurityError("the key derivation failed");
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Save files copied or edited by hand pick up a byte-order mark, a final line break, a leading
// blank or line wrapping; none of them can be part of Base64, so they are dropped before decoding.
std::string WithoutBomAndWhitespace(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') out += c;
  return out;
}

}  // namespace

std::array<uint8_t, 32> Security::Generate256BitsOfRandomEntropy() {
  std::array<uint8_t, 32> bytes{};
  if (!SecureRandomBytes(bytes))
    throw SecurityError("the cryptographic random source failed");
  return bytes;
}

std::string Security::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  auto salt = Generate256BitsOfRandomEntropy();
  auto iv = Generate256BitsOfRandomEntropy();
  KeyBytes key;
  DeriveKey(passPhrase, salt, key);
  Rijndael256 cipher(key.bytes);
  std::vector<uint8_t> encrypted = EncryptCbcPkcs7(cipher, iv, Bytes(plainText));

  std::vector<uint8_t> stored;
  stored.reserve(kSaltBytes + kIvBytes + encrypted.size());
  stored.insert(stored.end(), salt.begin(), salt.end());
  stored.insert(stored.end(), iv.begin(), iv.end());
  stored.insert(stored.end(), encrypted.begin(), encrypted.end());
  return Base64Encode(stored);
}

std::string Security::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  auto stored = Base64Decode(WithoutBomAndWhitespace(cipherText));
  if (!stored) throw SecurityError("not Base64 text");
  if (stored->size() < kSaltBytes + kIvBytes + Rijndael256::kBlockBytes)
    throw SecurityError("too short: " + std::to_string(stored->size()) + " bytes, fewer than salt, IV and one block");
  std::span<const uint8_t> all(*stored);
  auto salt = all.first(kSaltBytes);
  auto iv = all.subspan(kSaltBytes).first<kIvBytes>();
  auto encrypted = all.subspan(kSaltBytes + kIvBytes);

  KeyBytes key;
  DeriveKey(passPhrase, salt, key);
  Rijndael256 cipher(key.bytes);
  std::vector<uint8_t> plain;
  try {
    plain = DecryptCbcPkcs7(cipher, iv, encrypted);
  } catch (const CipherError& e) {
    throw SecurityError(e.what());
  }
  std::string text(plain.begin(), plain.end());
  SecureWipe(plain.data(), plain.size());
  return text;
}

}  // namespace sr
