// The cryptographic primitives the save file's cipher builds on, from the platform's crypto
// library: a wipe the optimiser cannot drop, the secure random source and PBKDF2-HMAC-SHA1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sr {

// Overwrites `size` bytes at `data` with zeros, even when nothing reads them afterwards.
void SecureWipe(void* data, size_t size);
// Fills `out` from the cryptographic random source; false when the source fails.
bool SecureRandomBytes(std::span<uint8_t> out);
// PBKDF2 with HMAC-SHA1 of `passPhrase` and `salt` over `iterations` rounds into `key` (its
// whole length); false when the derivation fails.
bool Pbkdf2HmacSha1(std::string_view passPhrase, std::span<const uint8_t> salt, int iterations, std::span<uint8_t> key);

}  // namespace sr
