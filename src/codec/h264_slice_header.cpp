/*
 * Reads H.264 slice headers and rewrites them with new numbering, reference list modifications and
 * reference marking, keeping every other bit of the slice. Parse walks the header in syntax order
 * using the SPS numbering and the matching PPS, returning the decoded header together with
 * SlicePlaces, the bit ranges of each rewritable field. RewriteH264Slice rebuilds the payload by
 * copying the bits between those ranges unchanged and writing new values into them, so a field
 * whose width changes shifts everything after it. The slice data is carried over by entropy mode:
 * CABAC data is byte-realigned, and CAVLC data is copied bit by bit up to the stop bit.
 */
#include "codec/h264_slice_header.h"

#include <algorithm>

#include "codec/nal_rbsp.h"

namespace korvel {
namespace {

constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalSlice = 1;
constexpr uint8_t kNalIdrSlice = 5;
// The modification_of_pic_nums_idc value that ends a list.
constexpr uint32_t kListModificationEnd = 3;
// The memory_management_control_operation value that ends the operation list.
constexpr uint32_t kMemoryOperationsEnd = 0;
// A list holds at most 32 entries; a header claiming more is damaged.
constexpr size_t kMostEntries = 33;
// The highest num_ref_idx_active_minus1 accepted, which means 32 active references.
constexpr unsigned kMostRefIdx = 31;

// Where the fields a rewrite changes lie, in bits from the start of the payload (header byte
// included); each range is [at, end).
struct SlicePlaces {
  size_t frameNumAt = 0, frameNumEnd = 0;
  size_t idrPicIdAt = 0, idrPicIdEnd = 0;
  size_t pocLsbAt = 0, pocLsbEnd = 0;
  size_t modificationsAt = 0, modificationsEnd = 0;
  size_t markingAt = 0, markingEnd = 0;
  size_t headerEnd = 0;
  bool cabac = false;
};

// The decoded header together with the positions of its fields, as Parse returns them.
struct ParsedSlice {
  H264SliceHeader header;
  SlicePlaces places;
};

bool IsIntra(H264SliceType type) { return type == H264SliceType::I || type == H264SliceType::SI; }

// Returns true for an absent list (flag 0) or one ended by idc 3, and false for an idc above 3,
// too many entries or a cut-short list; idc values 0 to 2 each carry one value.
bool ReadModifications(BitReader& r, std::vector<H264ListModification>& list) {
  if (!r.ReadFlag()) return true;
  // kMostEntries bounds the loop, and reaching it without an end marker fails.
  for (size_t n = 0; n < kMostEntries && !r.Overrun(); ++n) {
    H264ListModification entry{.idc = ReadUe(r)};
    if (entry.idc == kListModificationEnd) return true;
    if (entry.idc > 2) return false;
    entry.value = ReadUe(r);
    list.push_back(entry);
  }
  return false;
}

// Skips pred_weight_table entries for indexes 0 through lastIndex inclusive; each chroma entry,
// present only when ChromaArrayType is nonzero, holds two weight and offset pairs.
void SkipWeights(BitReader& r, const H264SequenceNumbering& sequence, unsigned lastIndex) {
  for (unsigned i = 0; i <= lastIndex && !r.Overrun(); ++i) {
    if (r.ReadFlag()) {
      ReadSe(r);  // luma weight
      ReadSe(r);  // luma offset
    }
    if (sequence.chromaArrayType != 0 && r.ReadFlag())
      for (int j = 0; j < 4; ++j) ReadSe(r);  // chroma weights and offsets
  }
}

// IDR slices carry two fixed flags, and other slices use either the sliding window (flag 0) or a
// list of operations ended by 0. Operation 5 has no argument, 3 has two and the others one; the
// loop allows at most 66 operations.
bool ReadMarking(BitReader& r, H264SliceHeader& h) {
  if (h.idr) {
    h.noOutputOfPriorPictures = r.ReadFlag();
    h.longTermReference = r.ReadFlag();
    return true;
  }
  h.adaptiveMarking = r.ReadFlag();
  if (!h.adaptiveMarking) return true;
  for (size_t n = 0; n < kMostEntries * 2 && !r.Overrun(); ++n) {
    H264MemoryOperation op{.operation = ReadUe(r)};
    if (op.operation == kMemoryOperationsEnd) return true;
    if (op.operation > 6) return false;
    if (op.operation != 5) op.first = ReadUe(r);
    if (op.operation == 3) op.second = ReadUe(r);
    h.memoryOperations.push_back(op);
  }
  return false;
}

// Expects an unescaped payload. Returns nothing for a non-slice NAL type, an unknown PPS id,
// several slice groups, out-of-range values, a malformed list or marking, or a read past the end.
std::optional<ParsedSlice> Parse(std::span<const uint8_t> payload, const H264SequenceNumbering& sequence,
                                 std::span<const H264PictureParameters> pictures) {
  if (payload.empty()) return std::nullopt;
  const uint8_t nalType = payload[0] & kNalTypeMask;
  if (nalType != kNalSlice && nalType != kNalIdrSlice) return std::nullopt;
  ParsedSlice parsed;
  H264SliceHeader& h = parsed.header;
  SlicePlaces& at = parsed.places;
  h.idr = nalType == kNalIdrSlice;
  // nal_ref_idc sits in bits 5 and 6 of the header byte.
  h.referenceIdc = (payload[0] >> 5) & 3u;
  // The reader spans the whole payload and skips the header byte itself, so every recorded
  // position counts that byte.
  BitReader r(payload);
  r.Skip(8);
  ReadUe(r);  // first_mb_in_slice
  const uint32_t sliceType = ReadUe(r);
  if (sliceType > 9) return std::nullopt;
  // Slice types 5 to 9 mean the same as 0 to 4, so 6 and 1 map to the same type.
  h.type = static_cast<H264SliceType>(sliceType % 5);
  const uint32_t pictureId = ReadUe(r);
  const H264PictureParameters* pps = nullptr;
  for (const H264PictureParameters& candidate : pictures)
    if (candidate.id == pictureId) pps = &candidate;
  if (!pps || !pps->singleSliceGroup) return std::nullopt;
  at.cabac = pps->cabac;
  // Skips colour_plane_id, two bits.
  if (sequence.separateColourPlanes) r.Skip(2);

  at.frameNumAt = r.BitPosition();
  h.frameNum = r.Read(sequence.frameNumBits);
  at.frameNumEnd = r.BitPosition();
  // field_pic_flag exists only when frames may be coded as fields, and the assignment records it.
  if (!sequence.frameMbsOnly && (h.fieldPicture = r.ReadFlag())) r.Skip(1);  // bottom_field_flag
  at.idrPicIdAt = r.BitPosition();
  if (h.idr) h.idrPicId = ReadUe(r);
  // For a non-IDR slice the idr_pic_id range is empty.
  at.idrPicIdEnd = at.pocLsbAt = r.BitPosition();
  if (sequence.pocType == 0) {
    h.pocLsb = r.Read(sequence.pocLsbBits);
    if (pps->bottomFieldPocPresent && !h.fieldPicture) ReadSe(r);
  }
  // The POC range covers pic_order_cnt_lsb alone, not the bottom delta read after it, and is empty
  // when no LSB was read.
  at.pocLsbEnd = h.pocLsb ? at.pocLsbAt + sequence.pocLsbBits : at.pocLsbAt;
  if (sequence.pocType == 1 && !sequence.pocDeltaAlwaysZero) {
    ReadSe(r);
    if (pps->bottomFieldPocPresent && !h.fieldPicture) ReadSe(r);
  }
  if (pps->redundantPicCountPresent) ReadUe(r);
  const bool bi = h.type == H264SliceType::B;
  if (bi) r.Skip(1);  // direct_spatial_mv_pred_flag
  unsigned lastL0 = pps->refIdxL0Default;
  unsigned lastL1 = pps->refIdxL1Default;
  // num_ref_idx_active_override_flag replaces the PPS defaults; intra slices have no reference
  // lists.
  if (!IsIntra(h.type) && r.ReadFlag()) {
    lastL0 = ReadUe(r);
    if (bi) lastL1 = ReadUe(r);
  }
  if (lastL0 > kMostRefIdx || lastL1 > kMostRefIdx) return std::nullopt;

  // The modification range spans both lists, so a rewrite replaces them together.
  at.modificationsAt = r.BitPosition();
  if (!IsIntra(h.type) && !ReadModifications(r, h.modificationsL0)) return std::nullopt;
  if (bi && !ReadModifications(r, h.modificationsL1)) return std::nullopt;
  at.modificationsEnd = r.BitPosition();
  // The weight table, present for weighted P or SP slices or explicitly weighted B slices (idc 1),
  // is only skipped; its bits are copied unchanged in the gap before the marking.
  if ((pps->weightedPrediction && (h.type == H264SliceType::P || h.type == H264SliceType::SP)) ||
      (pps->weightedBipredictionIdc == 1 && bi)) {
    ReadUe(r);                                         // luma_log2_weight_denom
    if (sequence.chromaArrayType != 0) ReadUe(r);      // chroma_log2_weight_denom
    SkipWeights(r, sequence, lastL0);
    if (bi) SkipWeights(r, sequence, lastL1);
  }
  at.markingAt = r.BitPosition();
  // Marking exists only for reference pictures, those with a nonzero nal_ref_idc.
  if (h.referenceIdc != 0 && !ReadMarking(r, h)) return std::nullopt;
  at.markingEnd = r.BitPosition();

  if (pps->cabac && !IsIntra(h.type)) ReadUe(r);  // cabac_init_idc
  ReadSe(r);                                      // slice_qp_delta
  if (h.type == H264SliceType::SP || h.type == H264SliceType::SI) {
    if (h.type == H264SliceType::SP) r.Skip(1);  // sp_for_switch_flag
    ReadSe(r);                                   // slice_qs_delta
  }
  // disable_deblocking_filter_idc 1 turns the filter off and carries no offsets.
  if (pps->deblockingControlPresent && ReadUe(r) != 1) {
    ReadSe(r);  // slice_alpha_c0_offset_div2
    ReadSe(r);  // slice_beta_offset_div2
  }
  at.headerEnd = r.BitPosition();
  // Positions recorded after an overrun are meaningless, so an overrun rejects the whole slice.
  if (r.Overrun()) return std::nullopt;
  return parsed;
}

// Writes the present flag, then each entry as idc plus one value, then end marker 3; an empty list
// writes only a 0 flag.
void WriteModifications(BitWriter& w, const std::vector<H264ListModification>& list) {
  w.WriteFlag(!list.empty());
  if (list.empty()) return;
  for (const H264ListModification& entry : list) {
    w.WriteUe(entry.idc);
    w.WriteUe(entry.value);
  }
  w.WriteUe(kListModificationEnd);
}

void WriteMarking(BitWriter& w, const H264SliceHeader& h) {
  if (h.idr) {
    w.WriteFlag(h.noOutputOfPriorPictures);
    w.WriteFlag(h.longTermReference);
    return;
  }
  w.WriteFlag(h.adaptiveMarking);
  if (!h.adaptiveMarking) return;
  for (const H264MemoryOperation& op : h.memoryOperations) {
    w.WriteUe(op.operation);
    if (op.operation != 5) w.WriteUe(op.first);
    if (op.operation == 3) w.WriteUe(op.second);
  }
  w.WriteUe(kMemoryOperationsEnd);
}

// Keeps the low bits, e.g. 18 in 4 bits gives 2.
uint32_t Masked(uint32_t value, unsigned bits) { return value & ((uint32_t{1} << bits) - 1); }

// The position of the payload's rbsp_stop_one_bit, the last bit set; nothing when none is.
std::optional<size_t> StopBit(std::span<const uint8_t> payload) {
  // Scans backward over zero bytes, then counts trailing zero bits in the last nonzero byte; e.g.
  // 0x80 at index 9 gives 9*8+7-7 = 72, that byte's top bit, with bits numbered from the most
  // significant.
  for (size_t i = payload.size(); i-- > 0;) {
    if (payload[i] == 0) continue;
    unsigned trailingZeros = 0;
    while (!((payload[i] >> trailingZeros) & 1)) ++trailingZeros;
    return i * 8 + 7 - trailingZeros;
  }
  return std::nullopt;
}

}  // namespace

std::optional<H264SliceHeader> ReadH264SliceHeader(std::span<const uint8_t> slice,
                                                   const H264SequenceNumbering& sequence,
                                                   std::span<const H264PictureParameters> pictures) {
  // The header lies within the first bytes, even with a full weight table; the slice data after
  // it is not unescaped.
  constexpr size_t kHeaderBytes = 256;
  // A slice shorter than 256 bytes is taken whole.
  const std::vector<uint8_t> payload = UnescapedRbsp(slice.first(std::min(slice.size(), kHeaderBytes)));
  const auto parsed = Parse(payload, sequence, pictures);
  if (!parsed) return std::nullopt;
  return parsed->header;
}

// Parses the original slice against the same parameter sets, then writes h's frame_num,
// idr_pic_id, POC LSB, list modifications and marking into those places. All other header fields,
// such as the PPS id, weights and QP, are copied from the original. h.type decides which lists are
// written while the copied bits follow the original type, so the two agree only when h keeps that
// type.
std::optional<std::vector<uint8_t>> RewriteH264Slice(std::span<const uint8_t> slice,
                                                     const H264SequenceNumbering& sequence,
                                                     std::span<const H264PictureParameters> pictures,
                                                     const H264SliceHeader& h) {
  const std::vector<uint8_t> payload = UnescapedRbsp(slice);
  const auto parsed = Parse(payload, sequence, pictures);
  if (!parsed) return std::nullopt;
  const SlicePlaces& at = parsed->places;
  BitWriter w;
  // Keeps the original's top bit, takes nal_ref_idc from h, and sets the unit type to IDR or
  // non-IDR from h.idr.
  w.Write(8, static_cast<uint32_t>((payload[0] & 0x80) | (h.referenceIdc & 3u) << 5 | (h.idr ? kNalIdrSlice : kNalSlice)));
  w.Copy(payload, 8, at.frameNumAt);
  w.Write(sequence.frameNumBits, Masked(h.frameNum, sequence.frameNumBits));
  w.Copy(payload, at.frameNumEnd, at.idrPicIdAt);
  if (h.idr) w.WriteUe(h.idrPicId);
  w.Copy(payload, at.idrPicIdEnd, at.pocLsbAt);
  // A POC LSB is written only where the original carried one.
  if (at.pocLsbEnd != at.pocLsbAt) w.Write(sequence.pocLsbBits, Masked(h.pocLsb.value_or(0), sequence.pocLsbBits));
  w.Copy(payload, at.pocLsbEnd, at.modificationsAt);
  if (!IsIntra(h.type)) WriteModifications(w, h.modificationsL0);
  if (h.type == H264SliceType::B) WriteModifications(w, h.modificationsL1);
  w.Copy(payload, at.modificationsEnd, at.markingAt);
  if (h.referenceIdc != 0) WriteMarking(w, h);
  w.Copy(payload, at.markingEnd, at.headerEnd);
  if (at.cabac) {
    // CABAC slice data starts on a byte boundary, reached with one bits.
    while (!w.Aligned()) w.WriteFlag(true);
    // Slice data starts at the first byte after the header's last bit, e.g. headerEnd 43 gives
    // byte 6; the original alignment bits are replaced by the ones written above.
    const size_t dataAt = (at.headerEnd + 7) / 8;
    w.AppendBytes(std::span<const uint8_t>(payload).subspan(dataAt));
  } else {
    // CAVLC data is not byte-aligned, so the bits after the header up to the stop bit are copied,
    // then a new stop bit and zero padding close the payload.
    const auto stop = StopBit(payload);
    // A missing stop bit, or one inside the header, leaves the slice unable to be rebuilt.
    if (!stop || *stop < at.headerEnd) return std::nullopt;
    w.Copy(payload, at.headerEnd, *stop);
    w.WriteFlag(true);
    while (!w.Aligned()) w.WriteFlag(false);
  }
  // The rebuilt payload is escaped again, as the input was.
  return EscapedRbsp(w.Take());
}

}  // namespace korvel
