/*
 * Parses the few fields of H.264 sequence and picture parameter sets that a slice header parser
 * needs, skipping the rest in bitstream order. Each reader unescapes the NAL unit, checks the type
 * in its header byte, then reads Exp-Golomb and fixed-width fields from a BitReader. A field out
 * of range or a read past the end yields nothing rather than a partial result. Every skipped field
 * must still be consumed, because the fields after it are found only by position.
 */
#include "codec/h264_parameter_sets.h"

#include <vector>

#include "codec/nal_rbsp.h"

namespace korvel {
namespace {

// The low five bits of the NAL header byte hold the unit type.
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalSequenceParameterSet = 7;
constexpr uint8_t kNalPictureParameterSet = 8;

// The profiles whose sequence parameter sets state chroma format, bit depths and scaling lists.
bool HasChromaFields(uint32_t profile) {
  for (const uint32_t high : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u})
    if (profile == high) return true;
  return false;
}

// Consumes one scaling list's deltas without keeping them; once next becomes 0, the rest of the
// list repeats the last value and no more deltas are read. Example: last 8 and delta -10 give
// (8-10+256)%256 = 254. Stopping on overrun bounds the loop on cut-short input.
void SkipScalingList(BitReader& r, int size) {
  int last = 8;
  int next = 8;
  for (int j = 0; j < size && !r.Overrun(); ++j) {
    if (next != 0) next = (last + ReadSe(r) + 256) % 256;
    last = next == 0 ? last : next;
  }
}

}  // namespace

std::optional<H264SequenceNumbering> ReadH264SequenceNumbering(std::span<const uint8_t> sps) {
  const std::vector<uint8_t> payload = UnescapedRbsp(sps);
  // An empty unit or one that is not an SPS is rejected before any bit is read.
  if (payload.empty() || (payload[0] & kNalTypeMask) != kNalSequenceParameterSet) return std::nullopt;
  // Bit reading starts after the NAL header byte.
  BitReader r(std::span<const uint8_t>(payload).subspan(1));
  H264SequenceNumbering numbering;
  const uint32_t profile = r.Read(8);
  r.Skip(16);  // constraint flags and level
  ReadUe(r);   // seq_parameter_set_id
  if (HasChromaFields(profile)) {
    const uint32_t chromaFormat = ReadUe(r);
    // A chroma_format_idc above 3 is invalid.
    if (chromaFormat > 3) return std::nullopt;
    if (chromaFormat == 3) numbering.separateColourPlanes = r.ReadFlag();
    // Separate colour planes make ChromaArrayType 0, which later tells the slice parser there are
    // no chroma weights.
    numbering.chromaArrayType = numbering.separateColourPlanes ? 0 : chromaFormat;
    ReadUe(r);  // bit_depth_luma_minus8
    ReadUe(r);  // bit_depth_chroma_minus8
    r.Skip(1);  // qpprime_y_zero_transform_bypass_flag
    if (r.ReadFlag()) {
      // 4:4:4 has twelve lists and other formats eight; the first six hold 16 coefficients (4x4)
      // and the rest 64 (8x8).
      const int lists = chromaFormat == 3 ? 12 : 8;
      for (int i = 0; i < lists; ++i)
        if (r.ReadFlag()) SkipScalingList(r, i < 6 ? 16 : 64);
    }
  }
  // Coded minus 4, so a coded 0 means 4 bits; the upper bound is checked at the end with the
  // overrun.
  const uint32_t frameNumBits = ReadUe(r) + 4;
  numbering.pocType = ReadUe(r);
  if (numbering.pocType == 0) {
    const uint32_t pocLsbBits = ReadUe(r) + 4;
    // Widths above 16 bits are rejected.
    if (pocLsbBits > 16) return std::nullopt;
    numbering.pocLsbBits = pocLsbBits;
  } else if (numbering.pocType == 1) {
    numbering.pocDeltaAlwaysZero = r.ReadFlag();
    ReadSe(r);  // offset_for_non_ref_pic
    ReadSe(r);  // offset_for_top_to_bottom_field
    const uint32_t cycle = ReadUe(r);
    if (cycle > 255) return std::nullopt;
    // The cycle's offsets are read only to advance the reader, and the 255 limit bounds this loop.
    for (uint32_t i = 0; i < cycle; ++i) ReadSe(r);
  } else if (numbering.pocType != 2) {
    return std::nullopt;
  }
  numbering.maxRefFrames = ReadUe(r);
  r.Skip(1);  // gaps_in_frame_num_value_allowed_flag
  ReadUe(r);  // pic_width_in_mbs_minus1
  ReadUe(r);  // pic_height_in_map_units_minus1
  numbering.frameMbsOnly = r.ReadFlag();
  // Overrun is checked once here, after the last read, so a unit cut short anywhere above fails at
  // this point.
  if (r.Overrun() || frameNumBits > 16) return std::nullopt;
  numbering.frameNumBits = frameNumBits;
  return numbering;
}

std::optional<H264PictureParameters> ReadH264PictureParameters(std::span<const uint8_t> pps) {
  const std::vector<uint8_t> payload = UnescapedRbsp(pps);
  if (payload.empty() || (payload[0] & kNalTypeMask) != kNalPictureParameterSet) return std::nullopt;
  BitReader r(std::span<const uint8_t>(payload).subspan(1));
  H264PictureParameters parameters;
  parameters.id = ReadUe(r);
  ReadUe(r);  // seq_parameter_set_id
  parameters.cabac = r.ReadFlag();
  parameters.bottomFieldPocPresent = r.ReadFlag();
  // Slice groups add a field whose width depends on the picture size; no recorder uses them.
  parameters.singleSliceGroup = ReadUe(r) == 0;
  parameters.refIdxL0Default = ReadUe(r);
  parameters.refIdxL1Default = ReadUe(r);
  parameters.weightedPrediction = r.ReadFlag();
  parameters.weightedBipredictionIdc = r.Read(2);
  // With several slice groups, the slice-group fields come next and are not parsed, so the fields
  // below keep their defaults.
  if (parameters.singleSliceGroup) {
    ReadSe(r);  // pic_init_qp_minus26
    ReadSe(r);  // pic_init_qs_minus26
    ReadSe(r);  // chroma_qp_index_offset
    parameters.deblockingControlPresent = r.ReadFlag();
    r.Skip(1);  // constrained_intra_pred_flag
    parameters.redundantPicCountPresent = r.ReadFlag();
  }
  // Default reference counts above 31 (more than 32 entries) are rejected, the same limit the
  // slice parser applies.
  if (r.Overrun() || parameters.refIdxL0Default > 31 || parameters.refIdxL1Default > 31) return std::nullopt;
  return parameters;
}

}  // namespace korvel
