/*
 * Decides which ASF streams of two files pair up and what must agree for them to join.
 * FindSameWmvStream hands FindPartner ten criteria with levels 9 down to 0, from stream type down
 * to codec description, together with kLastLevel. kStrictChecks pairs each check with the streams
 * it applies to, the test of agreement and the text shown for each side.
 */
#include "wmv/wmv_same_format.h"

namespace korvel {
namespace {

// Indexes 0, 1 and 2 of MediaTypeGuids hold the major type, subtype and format type, in the order
// StreamOf fills them.
bool SameMajorType(const QdMediaStream& p, const QdMediaStream& q) { return p.MediaTypeGuids[0] == q.MediaTypeGuids[0]; }
bool SameSubtype(const QdMediaStream& p, const QdMediaStream& q) { return p.MediaTypeGuids[1] == q.MediaTypeGuids[1]; }
bool SameFormatType(const QdMediaStream& p, const QdMediaStream& q) { return p.MediaTypeGuids[2] == q.MediaTypeGuids[2]; }

constexpr int kLastLevel = 10;
constexpr PairingCriterion kCriteria[] = {
    {SameField<&QdMediaStream::StreamType>, 9},
    {SameMajorType, 8},
    {SameSubtype, 7},
    {SameFormatType, 6},
    {SameField<&QdMediaStream::VbrMode>, 5},
    {SameField<&QdMediaStream::Width>, 4},
    {SameField<&QdMediaStream::Height>, 3},
    {SameField<&QdMediaStream::RateX1000>, 2},
    {SameField<&QdMediaStream::BitRate>, 1},
    {SameField<&QdMediaStream::CodecDesc>, 0},
};

// Below this an audio bit rate is taken as not really known.
constexpr uint32_t kMeaningfulBitRate = 1000;

bool BitRateFits(const QdMediaStream& p, const QdMediaStream& q) {
  // Example: 128000 against 500 fits because 500 is below 1000, while 128000 against 96000 does
  // not.
  return p.BitRate == q.BitRate || p.BitRate < kMeaningfulBitRate || q.BitRate < kMeaningfulBitRate;
}

bool RateFits(const QdMediaStream& p, const QdMediaStream& q) {
  return p.RateX1000 == q.RateX1000 || p.RateX1000 <= 0 || q.RateX1000 <= 0;  // 0: unknown rate
}

template <size_t I>
std::string GuidText(const QdMediaStream& s, const QdMediaStream&) {
  return GuidToText(s.MediaTypeGuids[I]);
}

// Width, height and frame rate are checked where IsVideo holds, bit rate and description where
// IsNotVideo holds, and the type and VBR fields for every stream.
constexpr StrictCheck kStrictChecks[] = {
    {"Stream Type", AnyStream, SameField<&QdMediaStream::StreamType>, NumberText<&QdMediaStream::StreamType>},
    {"Major type", AnyStream, SameMajorType, GuidText<0>},
    {"Subtype", AnyStream, SameSubtype, GuidText<1>},
    {"Format type", AnyStream, SameFormatType, GuidText<2>},
    {"VBR mode", AnyStream, SameField<&QdMediaStream::VbrMode>, NumberText<&QdMediaStream::VbrMode>},
    {"Bit rate", IsNotVideo, BitRateFits, NumberText<&QdMediaStream::BitRate>},
    {"Codec description", IsNotVideo, SameField<&QdMediaStream::CodecDesc>, PlainText<&QdMediaStream::CodecDesc>},
    {"Width", IsVideo, SameField<&QdMediaStream::Width>, NumberText<&QdMediaStream::Width>},
    {"Height", IsVideo, SameField<&QdMediaStream::Height>, NumberText<&QdMediaStream::Height>},
    {"Frame rate", IsVideo, RateFits, RateText},
};

}  // namespace

const QdMediaStream* FindSameWmvStream(const QdMediaStream& p, QdMediaInfo& b) {
  return FindPartner(p, b, kCriteria, kLastLevel);
}

FamilyRules WmvComparison() { return {FindSameWmvStream, kStrictChecks, false}; }

}  // namespace korvel
