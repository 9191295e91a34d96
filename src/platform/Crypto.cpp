#include "platform/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace sr {

void SecureWipe(void* data, size_t size) { OPENSSL_cleanse(data, size); }

bool SecureRandomBytes(std::span<uint8_t> out) {
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

bool Pbkdf2HmacSha1(std::string_view passPhrase, std::span<const uint8_t> salt, int iterations, std::span<uint8_t> key) {
  return PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                                static_cast<int>(salt.size()), iterations, static_cast<int>(key.size()),
                                key.data()) == 1;
}

}  // namespace sr
