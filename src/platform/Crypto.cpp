#include "platform/Crypto.h"

// SHA-1's own context (SHA_CTX, a plain struct that can be copied) is what lets PBKDF2 below hash
// its two padded keys once instead of once per round; it is still in every build of the library.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>

namespace sr {

void SecureWipe(void* data, size_t size) { OPENSSL_cleanse(data, size); }

bool SecureRandomBytes(std::span<uint8_t> out) {
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

namespace {

using Sha1Digest = std::array<uint8_t, SHA_DIGEST_LENGTH>;

// HMAC-SHA1 under one key, with the key's inner and outer padded blocks hashed once: each MAC
// then costs two SHA-1 blocks, where the library's own PBKDF2 sets the whole HMAC up again every
// round (a derivation of 1,000 rounds spent three quarters of its time on that).
class HmacSha1 {
 public:
  explicit HmacSha1(std::string_view key) {
    constexpr size_t kBlock = SHA_CBLOCK;
    std::array<uint8_t, kBlock> padded{};
    if (key.size() > kBlock) {
      SHA1(reinterpret_cast<const uint8_t*>(key.data()), key.size(), padded.data());
    } else {
      std::copy(key.begin(), key.end(), padded.begin());
    }
    std::array<uint8_t, kBlock> pad;
    for (size_t i = 0; i < kBlock; ++i) pad[i] = padded[i] ^ 0x36;
    SHA1_Init(&inner_);
    SHA1_Update(&inner_, pad.data(), kBlock);
    for (size_t i = 0; i < kBlock; ++i) pad[i] = padded[i] ^ 0x5c;
    SHA1_Init(&outer_);
    SHA1_Update(&outer_, pad.data(), kBlock);
    SecureWipe(padded.data(), padded.size());
    SecureWipe(pad.data(), pad.size());
  }
  ~HmacSha1() {
    SecureWipe(&inner_, sizeof inner_);
    SecureWipe(&outer_, sizeof outer_);
  }
  HmacSha1(const HmacSha1&) = delete;
  HmacSha1& operator=(const HmacSha1&) = delete;

  // The MAC of the two parts one after the other.
  void Mac(std::span<const uint8_t> first, std::span<const uint8_t> second, Sha1Digest& out) const {
    SHA_CTX ctx = inner_;
    SHA1_Update(&ctx, first.data(), first.size());
    SHA1_Update(&ctx, second.data(), second.size());
    SHA1_Final(out.data(), &ctx);
    ctx = outer_;
    SHA1_Update(&ctx, out.data(), out.size());
    SHA1_Final(out.data(), &ctx);
    SecureWipe(&ctx, sizeof ctx);
  }

 private:
  SHA_CTX inner_;
  SHA_CTX outer_;
};

}  // namespace

bool Pbkdf2HmacSha1(std::string_view passPhrase, std::span<const uint8_t> salt, int iterations, std::span<uint8_t> key) {
  if (iterations < 1 || key.empty()) return false;
  const HmacSha1 mac(passPhrase);
  Sha1Digest u, sum;
  for (size_t done = 0, block = 1; done < key.size(); done += u.size(), ++block) {
    const std::array<uint8_t, 4> index = {static_cast<uint8_t>(block >> 24), static_cast<uint8_t>(block >> 16),
                                          static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
    mac.Mac(salt, index, u);
    sum = u;
    for (int round = 1; round < iterations; ++round) {
      mac.Mac(u, {}, u);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] ^= u[i];
    }
    std::copy_n(sum.begin(), std::min(sum.size(), key.size() - done), key.begin() + static_cast<ptrdiff_t>(done));
  }
  SecureWipe(u.data(), u.size());
  SecureWipe(sum.data(), sum.size());
  return true;
}

}  // namespace sr
