#pragma once
// The raw byte sequence payload of an H.264 or HEVC NAL unit: emulation prevention removed and
// put back, Exp-Golomb codes read and written, and a bit writer to build a header anew.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/bit_reader.h"

namespace korvel {

// The payload without its emulation prevention bytes (00 00 03 becomes 00 00).
std::vector<uint8_t> UnescapedRbsp(std::span<const uint8_t> unit);
// The payload with an emulation prevention byte wherever it would otherwise hold a start code.
std::vector<uint8_t> EscapedRbsp(std::span<const uint8_t> payload);

// Exp-Golomb codes; a run of more than 31 zeros is no value a header parser needs and overruns.
uint32_t ReadUe(BitReader& r);
int32_t ReadSe(BitReader& r);

class BitWriter {
public:
  void Write(unsigned bits, uint32_t value);
  void WriteFlag(bool value) { Write(1, value ? 1 : 0); }
  void WriteUe(uint32_t value);
  // Bits [from, to) of the given bytes, most significant bit first.
  void Copy(std::span<const uint8_t> bytes, size_t from, size_t to);
  size_t BitPosition() const { return bits_; }
  bool Aligned() const { return bits_ % 8 == 0; }
  // Whole bytes appended, once the writer is on a byte boundary.
  void AppendBytes(std::span<const uint8_t> bytes);
  std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
  std::vector<uint8_t> bytes_;
  size_t bits_ = 0;
};

}  // namespace korvel
