/*
 * Supplies the MP4 family's rules for comparing the tracks of two files. kCriteria is a ranked
 * list of tests that FindPartner is given, through FindSameMp4Track, to pick the stream in b that
 * best matches p. kStrictChecks lists the fields whose values must be identical, each with the
 * kinds of stream it applies to, its test and how its value is shown. Mp4Comparison bundles both
 * for the caller.
 */
#include "mp4/mp4_same_format.h"

#include "base/hex.h"

namespace korvel {
namespace {

bool SameAudioObjectTypes(const QdMediaStream& p, const QdMediaStream& q) {
  return p.EsdsObjectType == q.EsdsObjectType && p.Mpeg4AudioType == q.Mpeg4AudioType;
}

// Compares only the sizes of the format and the three extra blocks; their bytes are compared in
// kStrictChecks.
bool SameBlockSizes(const QdMediaStream& p, const QdMediaStream& q) {
  return p.FormatSize() == q.FormatSize() && p.Extra1Size() == q.Extra1Size() && p.Extra2Size() == q.Extra2Size() &&
         p.Extra3Size() == q.Extra3Size();
}

// One above the highest level used in kCriteria (14).
constexpr int kLastLevel = 15;
// Each level appears once, descending from 14 for the Ignored flag to 0 for the frame rate, so a
// test listed earlier carries a higher level than any listed after it.
constexpr PairingCriterion kCriteria[] = {
    {SameField<&QdMediaStream::Ignored>, 14},
    {SameField<&QdMediaStream::StreamType>, 13},
    {SameField<&QdMediaStream::TrackTypeName>, 12},
    {SameField<&QdMediaStream::MediaDataName>, 11},
    {SameField<&QdMediaStream::Language>, 10},
    {SameBlockSizes, 9},
    {SameField<&QdMediaStream::Width>, 8},
    {SameField<&QdMediaStream::Height>, 7},
    {SameField<&QdMediaStream::TimeBase>, 6},
    {SameField<&QdMediaStream::SampleRate>, 5},
    {SameField<&QdMediaStream::Channels>, 4},
    {SameAudioObjectTypes, 3},
    {SameField<&QdMediaStream::Ac3Params>, 2},
    {SameField<&QdMediaStream::BitRate>, 1},
    {SameField<&QdMediaStream::RateX1000>, 0},
};

// Shows the AC-3 parameters of the first stream only, as upper-case hex; the second stream is not
// read.
std::string Ac3Text(const QdMediaStream& s, const QdMediaStream&) { return ToHexUpper(s.Ac3Params); }

// Decoder configurations must be identical for the samples of both files to decode alike.
constexpr StrictCheck kStrictChecks[] = {
    {"Stream Type", AnyStream, SameField<&QdMediaStream::StreamType>, NumberText<&QdMediaStream::StreamType>},
    {"Track type", AnyStream, SameField<&QdMediaStream::TrackTypeName>, PlainText<&QdMediaStream::TrackTypeName>},
    {"Media data name", AnyStream, SameField<&QdMediaStream::MediaDataName>, PlainText<&QdMediaStream::MediaDataName>},
    {"Time Scale", IsNotVideo, SameField<&QdMediaStream::TimeBase>, NumberText<&QdMediaStream::TimeBase>},
    {"Width", IsVideoOrText, SameField<&QdMediaStream::Width>, NumberText<&QdMediaStream::Width>},
    {"Height", IsVideoOrText, SameField<&QdMediaStream::Height>, NumberText<&QdMediaStream::Height>},
    {"Rotation", IsVideo, SameField<&QdMediaStream::Rotation>, NumberText<&QdMediaStream::Rotation>},
    {"Sample rate", IsAudio, SameField<&QdMediaStream::SampleRate>, NumberText<&QdMediaStream::SampleRate>},
    {"Channels", IsAudio, SameField<&QdMediaStream::Channels>, NumberText<&QdMediaStream::Channels>},
    {"ES object type", IsAudio, SameField<&QdMediaStream::EsdsObjectType>, NumberText<&QdMediaStream::EsdsObjectType>},
    {"MPEG-4 audio type", IsAudio, SameField<&QdMediaStream::Mpeg4AudioType>,
     NumberText<&QdMediaStream::Mpeg4AudioType>},
    {"AC-3 parameters", IsAudio, SameField<&QdMediaStream::Ac3Params>, Ac3Text},
    {"Format", IsVideoOrAudio, SameField<&QdMediaStream::Format>, BlockText<&QdMediaStream::Format>},
    {"ES Configuration", IsVideoOrAudio, SameField<&QdMediaStream::Extra1>, BlockText<&QdMediaStream::Extra1>},
    {"Sequence Parameter", IsVideo, SameField<&QdMediaStream::Extra2>, BlockText<&QdMediaStream::Extra2>},
    {"Picture Parameter", IsVideo, SameField<&QdMediaStream::Extra3>, BlockText<&QdMediaStream::Extra3>},
};

}  // namespace

// The table and its top level are passed unchanged; which stream comes back is up to FindPartner.
const QdMediaStream* FindSameMp4Track(const QdMediaStream& p, QdMediaInfo& b) {
  return FindPartner(p, b, kCriteria, kLastLevel);
}

FamilyRules Mp4Comparison() { return {FindSameMp4Track, kStrictChecks, true}; }

}  // namespace korvel
