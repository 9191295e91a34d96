// The save file's cipher: text in, Base64 text out, under a passphrase.
//
// Encrypt: salt := 32 random bytes, iv := 32 more; key := PBKDF2-HMAC-SHA1(passphrase, salt,
// 1000 iterations, 32 bytes); result := Base64(salt ‖ iv ‖ Rijndael-256-CBC-PKCS#7(key, iv, text)).
// Every call draws a fresh salt and iv, so the same text never encrypts alike twice.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sr {

// A text that Decrypt cannot read, or a failure of the random source. The message says which
// and never contains the passphrase.
class SecurityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Security {
 public:
  static constexpr int Keysize = 256;                 // bits, of the key and of the block
  static constexpr int DerivationIterations = 1000;   // PBKDF2 rounds; the file format depends on it

  // The Base64 text of salt, iv and ciphertext of the UTF-8 bytes of `plainText`.
  static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
  // The text that Encrypt was given. A leading UTF-8 byte-order mark and white space anywhere
  // (line breaks, wrapping) are skipped. Throws SecurityError for text that is not Base64, that is
  // shorter than salt, iv and one block, or whose padding does not check (wrong passphrase).
  static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);

 private:
  // 32 bytes from the platform's cryptographic random source; throws SecurityError if it fails.
  static std::array<uint8_t, 32> Generate256BitsOfRandomEntropy();
};

}  // namespace sr
