/*
 * Reads from a sequence parameter set the field widths and flags that place frame_num and
 * pic_order_cnt_lsb in a slice header, then finds and rewrites those two fields in slice NAL
 * units. ReadH264SequenceNumbering must run first, because every slice call takes its result. A
 * slice unit is unescaped, PlaceFields parses the header just far enough to record each field's
 * bit offset, WriteBits overwrites the fields there, and Escaped restores emulation prevention.
 * Reading unescapes only the first 64 bytes; rewriting works on the whole unit.
 */
#include "codec/h264_slice_numbers.h"

#include <algorithm>

#include "base/bit_reader.h"

namespace korvel {
namespace {

// nal_unit_type is the low five bits of the first header byte.
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalSlice = 1;
constexpr uint8_t kNalIdrSlice = 5;
constexpr uint8_t kNalSequenceParameterSet = 7;

// The profiles whose sequence parameter sets state chroma format, bit depths and scaling lists.
bool HasChromaFields(uint32_t profile) {
  // Only these profile_idc values carry the extra chroma, bit depth and scaling list fields; for
  // any other profile the reader goes straight from seq_parameter_set_id to
  // log2_max_frame_num_minus4.
  for (const uint32_t high : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u})
    if (profile == high) return true;
  return false;
}

// Exp-Golomb codes; a run of more than 31 zeros is no value this parser needs and overruns.
uint32_t ReadUe(BitReader& r) {
  // Counts leading zeros up to the terminating 1, then reads that many bits: 00111 gives zeros 2
  // and suffix 3, so (1 << 2) - 1 + 3 = 6.
  unsigned zeros = 0;
  while (!r.Overrun() && !r.ReadFlag()) {
    if (++zeros > 31) {
      // Moving one bit past the end makes Overrun report true, so every caller rejects the unit
      // instead of using the 0.
      r.Skip(r.BitsLeft() + 1);
      return 0;
    }
  }
  return zeros == 0 ? 0 : (uint32_t{1} << zeros) - 1 + r.Read(zeros);
}

int32_t ReadSe(BitReader& r) {
  const uint32_t code = ReadUe(r);
  // Odd codes map to positive values and even codes to negative ones: 1 gives 1, 2 gives -1, 5
  // gives 3, 6 gives -3.
  return (code & 1) ? static_cast<int32_t>((code + 1) / 2) : -static_cast<int32_t>(code / 2);
}

// Reads the deltas only to move the reader past the list. Once next becomes 0, the remaining
// entries repeat the last value and consume no bits, so the loop keeps going without reading.
void SkipScalingList(BitReader& r, int size) {
  int last = 8;
  int next = 8;
  for (int j = 0; j < size && !r.Overrun(); ++j) {
    if (next != 0) next = (last + ReadSe(r) + 256) % 256;
    last = next == 0 ? last : next;
  }
}

// The payload without its emulation prevention bytes (00 00 03 becomes 00 00).
std::vector<uint8_t> Unescaped(std::span<const uint8_t> unit) {
  // After two zero bytes, a 3 is dropped and the zero count restarts, so 00 00 03 01 becomes 00 00
  // 01.
  std::vector<uint8_t> payload;
  payload.reserve(unit.size());
  int zeros = 0;
  for (const uint8_t byte : unit) {
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    payload.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return payload;
}

// A byte of 0 to 3 after two zeros gets a 3 in front of it, so 00 00 01 becomes 00 00 03 01. The
// reserve only guesses how much the unit will grow.
std::vector<uint8_t> Escaped(std::span<const uint8_t> payload) {
  std::vector<uint8_t> unit;
  unit.reserve(payload.size() + payload.size() / 64 + 4);
  int zeros = 0;
  for (const uint8_t byte : payload) {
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

// Where the two fields lie, in bits from the start of the payload (header byte included).
struct FieldPlaces {
  // idr, reference and the two numbers as read, with the bit offsets RenumberH264Slice writes back
  // to.
  H264SliceNumbers numbers;
  size_t frameNumAt = 0;
  std::optional<size_t> pocLsbAt;
};

// Parses the header fields in syntax order up to pic_order_cnt_lsb. The reader starts after the
// header byte, so each offset adds its 8 bits to line up with the payload vector. The two bits
// skipped for separate colour planes are colour_plane_id.
std::optional<FieldPlaces> PlaceFields(std::span<const uint8_t> payload, const H264SequenceNumbering& sequence) {
  if (payload.empty()) return std::nullopt;
  const uint8_t type = payload[0] & kNalTypeMask;
  if (type != kNalSlice && type != kNalIdrSlice) return std::nullopt;
  FieldPlaces places;
  places.numbers.idr = type == kNalIdrSlice;
  // nal_ref_idc occupies the 0x60 bits; any nonzero value marks a reference picture.
  places.numbers.reference = (payload[0] & 0x60) != 0;
  BitReader r(payload.subspan(1));
  ReadUe(r);  // first_mb_in_slice
  ReadUe(r);  // slice_type
  ReadUe(r);  // pic_parameter_set_id
  if (sequence.separateColourPlanes) r.Skip(2);
  places.frameNumAt = 8 + r.BitPosition();
  places.numbers.frameNum = r.Read(sequence.frameNumBits);
  // bottom_field_flag is present only when field_pic_flag is set.
  if (!sequence.frameMbsOnly && r.ReadFlag()) r.Skip(1);  // field_pic_flag, then bottom_field_flag
  if (places.numbers.idr) ReadUe(r);                      // idr_pic_id
  if (sequence.pocType == 0) {
    places.pocLsbAt = 8 + r.BitPosition();
    places.numbers.pocLsb = r.Read(sequence.pocLsbBits);
  }
  // A header cut short leaves reads past the end, so their values are thrown away here and the
  // unit counts as unreadable.
  if (r.Overrun()) return std::nullopt;
  return places;
}

// Sets or clears each bit, most significant first, so nothing of the old value survives. The
// payload must hold at least at + bits bits.
void WriteBits(std::vector<uint8_t>& payload, size_t at, unsigned bits, uint32_t value) {
  for (unsigned i = 0; i < bits; ++i) {
    const size_t bit = at + i;
    const auto mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    if ((value >> (bits - 1 - i)) & 1)
      payload[bit / 8] |= mask;
    else
      payload[bit / 8] &= static_cast<uint8_t>(~mask);
  }
}

}  // namespace

// Walks the parameter set only as far as frame_mbs_only_flag, skipping the fields that lie between
// the ones kept.
std::optional<H264SequenceNumbering> ReadH264SequenceNumbering(std::span<const uint8_t> sps) {
  const std::vector<uint8_t> payload = Unescaped(sps);
  if (payload.empty() || (payload[0] & kNalTypeMask) != kNalSequenceParameterSet) return std::nullopt;
  BitReader r(std::span<const uint8_t>(payload).subspan(1));
  H264SequenceNumbering numbering;
  const uint32_t profile = r.Read(8);
  // The byte of constraint flags and the byte of level_idc.
  r.Skip(16);  // constraint flags and level
  ReadUe(r);   // seq_parameter_set_id
  if (HasChromaFields(profile)) {
    const uint32_t chromaFormat = ReadUe(r);
    // separate_colour_plane_flag is present only for chroma_format_idc 3.
    if (chromaFormat == 3) numbering.separateColourPlanes = r.ReadFlag();
    ReadUe(r);  // bit_depth_luma_minus8
    ReadUe(r);  // bit_depth_chroma_minus8
    r.Skip(1);  // qpprime_y_zero_transform_bypass_flag
    if (r.ReadFlag()) {
      // 4:4:4 carries twelve scaling list flags and other formats eight; the first six lists are
      // 4x4 (16 entries) and the rest 8x8 (64).
      const int lists = chromaFormat == 3 ? 12 : 8;
      for (int i = 0; i < lists; ++i)
        if (r.ReadFlag()) SkipScalingList(r, i < 6 ? 16 : 64);
    }
  }
  // The stored value is log2_max_frame_num_minus4.
  const uint32_t frameNumBits = ReadUe(r) + 4;
  numbering.pocType = ReadUe(r);
  if (numbering.pocType == 0) {
    const uint32_t pocLsbBits = ReadUe(r) + 4;
    // Limits the width to 16 bits, the range pic_order_cnt_lsb can take.
    if (pocLsbBits > 16) return std::nullopt;
    numbering.pocLsbBits = pocLsbBits;
  } else if (numbering.pocType == 1) {
    r.Skip(1);  // delta_pic_order_always_zero_flag
    ReadSe(r);  // offset_for_non_ref_pic
    ReadSe(r);  // offset_for_top_to_bottom_field
    const uint32_t cycle = ReadUe(r);
    // Rejecting larger cycles also bounds the loop that skips the offsets.
    if (cycle > 255) return std::nullopt;
    for (uint32_t i = 0; i < cycle; ++i) ReadSe(r);
  } else if (numbering.pocType != 2) {
    return std::nullopt;
  }
  ReadUe(r);  // max_num_ref_frames
  r.Skip(1);  // gaps_in_frame_num_value_allowed_flag
  ReadUe(r);  // pic_width_in_mbs_minus1
  ReadUe(r);  // pic_height_in_map_units_minus1
  numbering.frameMbsOnly = r.ReadFlag();
  // The frame_num width is checked only here, together with overrun, after the rest has been read.
  if (r.Overrun() || frameNumBits > 16) return std::nullopt;
  numbering.frameNumBits = frameNumBits;
  return numbering;
}

// A header whose fields lie beyond the first 64 bytes overruns in PlaceFields and yields nothing.
std::optional<H264SliceNumbers> ReadH264SliceNumbers(std::span<const uint8_t> slice,
                                                     const H264SequenceNumbering& sequence) {
  // The numbers lie within the first few bytes; the slice data after them is not copied.
  constexpr size_t kHeaderBytes = 64;
  const std::vector<uint8_t> payload = Unescaped(slice.first(std::min(slice.size(), kHeaderBytes)));
  const auto places = PlaceFields(payload, sequence);
  if (!places) return std::nullopt;
  return places->numbers;
}

// The whole unit is unescaped, because the result is the full unit escaped again.
std::optional<std::vector<uint8_t>> RenumberH264Slice(std::span<const uint8_t> slice,
                                                      const H264SequenceNumbering& sequence, uint32_t frameNum,
                                                      uint32_t pocLsb) {
  std::vector<uint8_t> payload = Unescaped(slice);
  const auto places = PlaceFields(payload, sequence);
  if (!places) return std::nullopt;
  // Each value is masked to its field width; with 4 bits, frame_num 18 is written as 18 & 15 = 2.
  // Both fields keep a fixed width, so every later bit stays in place and the slice data needs no
  // realignment.
  WriteBits(payload, places->frameNumAt, sequence.frameNumBits, frameNum & ((uint32_t{1} << sequence.frameNumBits) - 1));
  if (places->pocLsbAt)
    WriteBits(payload, *places->pocLsbAt, sequence.pocLsbBits, pocLsb & ((uint32_t{1} << sequence.pocLsbBits) - 1));
  // The new values can create or remove zero runs, so emulation prevention is worked out again
  // over the whole payload.
  return Escaped(payload);
}

}  // namespace korvel
