/*
 * Converts between NAL unit bytes and their payload, reads and writes Exp-Golomb codes, and builds
 * a header bit by bit with BitWriter. A rewrite reads with ReadUe and ReadSe on an unescaped
 * payload, writes through BitWriter, copies the untouched bits, and escapes the result with
 * EscapedRbsp.
 */
#include "codec/nal_rbsp.h"

namespace korvel {

std::vector<uint8_t> UnescapedRbsp(std::span<const uint8_t> unit) {
  std::vector<uint8_t> payload;
  payload.reserve(unit.size());
  int zeros = 0;
  for (const uint8_t byte : unit) {
    // After two zeros a 3 is dropped and the count restarts: 00 00 03 00 becomes 00 00 00.
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    payload.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return payload;
}

std::vector<uint8_t> EscapedRbsp(std::span<const uint8_t> payload) {
  std::vector<uint8_t> unit;
  unit.reserve(payload.size() + payload.size() / 64 + 4);
  int zeros = 0;
  for (const uint8_t byte : payload) {
    // Any byte of 0 to 3 after two zeros is preceded by a 3, so the output never holds 00 00 00
    // through 00 00 03.
    if (zeros >= 2 && byte <= 3) {
      unit.push_back(3);
      zeros = 0;
    }
    unit.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  // A payload that ends in a zero (a CABAC zero word) is closed with an emulation byte.
  if (!payload.empty() && payload.back() == 0) unit.push_back(3);
  return unit;
}

uint32_t ReadUe(BitReader& r) {
  unsigned zeros = 0;
  while (!r.Overrun() && !r.ReadFlag()) {
    if (++zeros > 31) {
      // Skipping one bit past the end makes Overrun true, which tells the caller the 0 is not a
      // value.
      r.Skip(r.BitsLeft() + 1);
      return 0;
    }
  }
  return zeros == 0 ? 0 : (uint32_t{1} << zeros) - 1 + r.Read(zeros);
}

int32_t ReadSe(BitReader& r) {
  const uint32_t code = ReadUe(r);
  // 1 gives 1, 2 gives -1, 3 gives 2, 4 gives -2.
  return (code & 1) ? static_cast<int32_t>((code + 1) / 2) : -static_cast<int32_t>(code / 2);
}

void BitWriter::Write(unsigned bits, uint32_t value) {
  // A new zero byte is added whenever the position reaches a byte boundary, and only the 1 bits
  // are set; Write(3, 5) on an empty writer gives 0xA0.
  for (unsigned i = 0; i < bits; ++i, ++bits_) {
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if ((value >> (bits - 1 - i)) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
  }
}

void BitWriter::WriteUe(uint32_t value) {
  // value + 1 is computed in 64 bits so the largest value does not wrap to 0. The length is the
  // position of its top bit: value 6 gives code 7 and length 2, written as 00 1 11.
  const uint64_t code = uint64_t{value} + 1;
  unsigned length = 0;
  while ((code >> length) > 1) ++length;
  Write(length, 0);
  Write(1, 1);
  if (length > 0) Write(length, static_cast<uint32_t>(code & ((uint64_t{1} << length) - 1)));
}

void BitWriter::Copy(std::span<const uint8_t> bytes, size_t from, size_t to) {
  // When the writer and both ends of the range are on byte boundaries, the bytes are appended
  // whole; otherwise the bits are copied one at a time.
  if (Aligned() && from % 8 == 0 && to % 8 == 0) return AppendBytes(bytes.subspan(from / 8, (to - from) / 8));
  for (size_t bit = from; bit < to; ++bit) Write(1, (bytes[bit / 8] >> (7 - bit % 8)) & 1u);
}

// Assumes a byte boundary: the bytes go after the last partial byte, and the position grows by 8
// per byte.
void BitWriter::AppendBytes(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  bits_ += bytes.size() * 8;
}

}  // namespace korvel
