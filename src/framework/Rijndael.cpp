#include "framework/Rijndael.h"

#include "platform/Crypto.h"

#include <cstring>

namespace sr {
namespace {

// ---- Field arithmetic and tables (all compile time) --------------------------------------------

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
    b >>= 1;
  }
  return product;
}

// The multiplicative inverse as a^254 (0 maps to 0).
constexpr uint8_t Inverse(uint8_t a) {
  uint8_t result = 1, base = a;
  for (int e = 254; e; e >>= 1) {
    if (e & 1) result = Mul(result, base);
    base = Mul(base, base);
  }
  return a ? result : 0;
}

constexpr uint8_t Rotl8(uint8_t v, int s) { return static_cast<uint8_t>((v << s) | (v >> (8 - s))); }

struct Tables {
  uint8_t sbox[256];
  uint8_t inverseSbox[256];
  uint32_t encrypt[4][256];  // S-box and MixColumns of one byte in row r
  uint32_t decrypt[4][256];  // inverse S-box and InvMixColumns of one byte in row r
};

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t(b0) << 24 | uint32_t(b1) << 16 | uint32_t(b2) << 8 | b3;
}
constexpr uint32_t Rotr32(uint32_t v, int s) { return s ? (v >> s) | (v << (32 - s)) : v; }

constexpr Tables MakeTables() {
  Tables t{};
  for (int x = 0; x < 256; ++x) {
    uint8_t inv = Inverse(static_cast<uint8_t>(x));
    uint8_t s = static_cast<uint8_t>(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^ Rotl8(inv, 4) ^ 0x63);
    t.sbox[x] = s;
    t.inverseSbox[s] = static_cast<uint8_t>(x);
  }
  for (int x = 0; x < 256; ++x) {
    uint8_t s = t.sbox[x], i = t.inverseSbox[x];
    uint32_t e = Word(Mul(s, 2), s, s, Mul(s, 3));
    uint32_t d = Word(Mul(i, 14), Mul(i, 9), Mul(i, 13), Mul(i, 11));
    for (int r = 0; r < 4; ++r) {
      t.encrypt[r][x] = Rotr32(e, 8 * r);
      t.decrypt[r][x] = Rotr32(d, 8 * r);
    }
  }
  return t;
}

constexpr Tables kT = MakeTables();

// Row r of the state moves left by kShift[r] columns (right when decrypting); these are the
// offsets of the 256-bit block, wider than AES's 0, 1, 2, 3.
constexpr size_t kShift[4] = {0, 1, 3, 4};
constexpr size_t kNb = 8;

uint32_t Load(const uint8_t* p) { return Word(p[0], p[1], p[2], p[3]); }
void Store(uint32_t w, uint8_t* p) {
  p[0] = static_cast<uint8_t>(w >> 24);
  p[1] = static_cast<uint8_t>(w >> 16);
  p[2] = static_cast<uint8_t>(w >> 8);
  p[3] = static_cast<uint8_t>(w);
}
uint8_t Byte(uint32_t w, int row) { return static_cast<uint8_t>(w >> (24 - 8 * row)); }

uint32_t SubWord(uint32_t w) {
  return Word(kT.sbox[Byte(w, 0)], kT.sbox[Byte(w, 1)], kT.sbox[Byte(w, 2)], kT.sbox[Byte(w, 3)]);
}

// InvMixColumns of one column, through the decryption tables (they include the inverse S-box,
// which the S-box undoes).
uint32_t InvMixColumn(uint32_t w) {
  return kT.decrypt[0][kT.sbox[Byte(w, 0)]] ^ kT.decrypt[1][kT.sbox[Byte(w, 1)]] ^
         kT.decrypt[2][kT.sbox[Byte(w, 2)]] ^ kT.decrypt[3][kT.sbox[Byte(w, 3)]];
}

}  // namespace

// ---- Key schedule ----------------------------------------------------------------------------

Rijndael256::Rijndael256(std::span<const uint8_t, kKeyBytes> key) {
  constexpr size_t kNk = kKeyBytes / 4;
  for (size_t i = 0; i < kNk; ++i) encryptKeys_[i] = Load(&key[4 * i]);
  uint8_t rcon = 1;
  for (size_t i = kNk; i < kWords; ++i) {
    uint32_t temp = encryptKeys_[i - 1];
    if (i % kNk == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = Mul(rcon, 2);
    } else if (i % kNk == 4) {
      temp = SubWord(temp);
    }
    encryptKeys_[i] = encryptKeys_[i - kNk] ^ temp;
  }
  // Equivalent inverse cipher: round keys in reverse order, the inner ones through InvMixColumns.
  for (size_t round = 0; round <= kRounds; ++round) {
    for (size_t c = 0; c < kColumns; ++c) {
      uint32_t w = encryptKeys_[(kRounds - round) * kColumns + c];
      bool inner = round != 0 && round != kRounds;
      decryptKeys_[round * kColumns + c] = inner ? InvMixColumn(w) : w;
    }
  }
}

Rijndael256::~Rijndael256() {
  SecureWipe(encryptKeys_.data(), sizeof encryptKeys_);
  SecureWipe(decryptKeys_.data(), sizeof decryptKeys_);
}

// ---- Blocks ------------------------------------------------------------------------------------

void Rijndael256::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  uint32_t s[kNb], t[kNb];
  const uint32_t* rk = encryptKeys_.data();
  for (size_t c = 0; c < kNb; ++c) s[c] = Load(in + 4 * c) ^ rk[c];
  for (int round = 1; round < kRounds; ++round) {
    rk += kNb;
    for (size_t c = 0; c < kNb; ++c) {
      t[c] = kT.encrypt[0][Byte(s[c], 0)] ^ kT.encrypt[1][Byte(s[(c + kShift[1]) % kNb], 1)] ^
             kT.encrypt[2][Byte(s[(c + kShift[2]) % kNb], 2)] ^
             kT.encrypt[3][Byte(s[(c + kShift[3]) % kNb], 3)] ^ rk[c];
    }
    std::memcpy(s, t, sizeof s);
  }
  rk += kNb;
  for (size_t c = 0; c < kNb; ++c) {
    uint32_t w = Word(kT.sbox[Byte(s[c], 0)], kT.sbox[Byte(s[(c + kShift[1]) % kNb], 1)],
                      kT.sbox[Byte(s[(c + kShift[2]) % kNb], 2)], kT.sbox[Byte(s[(c + kShift[3]) % kNb], 3)]);
    Store(w ^ rk[c], out + 4 * c);
  }
}

void Rijndael256::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  uint32_t s[kNb], t[kNb];
  const uint32_t* rk = decryptKeys_.data();
  for (size_t c = 0; c < kNb; ++c) s[c] = Load(in + 4 * c) ^ rk[c];
  // Column c of the result takes row r from column c - shift (the inverse of the left move).
  auto from = [](size_t c, size_t row) { return (c + kNb - kShift[row]) % kNb; };
  for (int round = 1; round < kRounds; ++round) {
    rk += kNb;
    for (size_t c = 0; c < kNb; ++c) {
      t[c] = kT.decrypt[0][Byte(s[c], 0)] ^ kT.decrypt[1][Byte(s[from(c, 1)], 1)] ^
             kT.decrypt[2][Byte(s[from(c, 2)], 2)] ^ kT.decrypt[3][Byte(s[from(c, 3)], 3)] ^ rk[c];
    }
    std::memcpy(s, t, sizeof s);
  }
  rk += kNb;
  for (size_t c = 0; c < kNb; ++c) {
    uint32_t w = Word(kT.inverseSbox[Byte(s[c], 0)], kT.inverseSbox[Byte(s[from(c, 1)], 1)],
                      kT.inverseSbox[Byte(s[from(c, 2)], 2)], kT.inverseSbox[Byte(s[from(c, 3)], 3)]);
    Store(w ^ rk[c], out + 4 * c);
  }
}

// ---- CBC with PKCS#7 ---------------------------------------------------------------------------

std::vector<uint8_t> EncryptCbcPkcs7(const Rijndael256& cipher, std::span<const uint8_t, 32> iv,
                                     std::span<const uint8_t> plain) {
  constexpr size_t B = Rijndael256::kBlockBytes;
  size_t pad = B - plain.size() % B;
  std::vector<uint8_t> out(plain.begin(), plain.end());
  out.insert(out.end(), pad, static_cast<uint8_t>(pad));
  const uint8_t* chain = iv.data();
  for (size_t at = 0; at < out.size(); at += B) {
    for (size_t k = 0; k < B; ++k) out[at + k] ^= chain[k];
    cipher.EncryptBlock(&out[at], &out[at]);
    chain = &out[at];
  }
  return out;
}

std::vector<uint8_t> DecryptCbcPkcs7(const Rijndael256& cipher, std::span<const uint8_t, 32> iv,
                                     std::span<const uint8_t> encrypted) {
  constexpr size_t B = Rijndael256::kBlockBytes;
  if (encrypted.empty() || encrypted.size() % B != 0)
    throw CipherError("the ciphertext is not a whole number of 32-byte blocks");
  std::vector<uint8_t> out(encrypted.size());
  const uint8_t* chain = iv.data();
  for (size_t at = 0; at < encrypted.size(); at += B) {
    cipher.DecryptBlock(&encrypted[at], &out[at]);
    for (size_t k = 0; k < B; ++k) out[at + k] ^= chain[k];
    chain = &encrypted[at];
  }
  size_t pad = out.back();
  bool padOk = pad >= 1 && pad <= B;
  for (size_t k = 0; padOk && k < pad; ++k) padOk = out[out.size() - 1 - k] == pad;
  if (!padOk) {
    SecureWipe(out.data(), out.size());
    throw CipherError("the padding does not check (wrong passphrase or damaged data)");
  }
  out.resize(out.size() - pad);
  return out;
}

}  // namespace sr
