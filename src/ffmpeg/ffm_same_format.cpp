/*
 * Sets up the FFmpeg family's join check from two tables. kCriteria gives each stream field a
 * weight for finding a stream's partner in another file. kStrictChecks names the fields a found
 * pair must agree on. Each strict check is limited to the stream kinds it applies to and has a
 * formatter for its value. FindSameFfmStream passes the criteria to FindPartner, and FfmComparison
 * bundles that finder with the strict checks.
 */
#include "ffmpeg/ffm_same_format.h"

namespace korvel {
namespace {

// Equals the number of criteria, 12, and is one above the highest weight, 11.
constexpr int kLastLevel = 12;
// Weights fall one step per entry, from 11 for Ignored to 0 for FrameSize, so no two fields share
// a weight.
constexpr PairingCriterion kCriteria[] = {
    {SameField<&QdMediaStream::Ignored>, 11},
    {SameField<&QdMediaStream::StreamType>, 10},
    {SameField<&QdMediaStream::CodecId>, 9},
    {SameField<&QdMediaStream::RateX1000>, 8},
    {SameField<&QdMediaStream::Width>, 7},
    {SameField<&QdMediaStream::DisplayHeight>, 6},
    {SameField<&QdMediaStream::TimeBase>, 5},
    {SameField<&QdMediaStream::PixelFormat>, 4},
    {SameField<&QdMediaStream::SampleRate>, 3},
    {SameField<&QdMediaStream::Channels>, 2},
    {SameField<&QdMediaStream::SampleFormat>, 1},
    {SameField<&QdMediaStream::FrameSize>, 0},
};

// Rotation is checked here but plays no part in pairing, while Ignored plays a part in pairing
// only. Codec ID is compared only for video and audio, so other streams with different codecs
// still pass.
constexpr StrictCheck kStrictChecks[] = {
    {"Stream Type", AnyStream, SameField<&QdMediaStream::StreamType>, NumberText<&QdMediaStream::StreamType>},
    {"Frame rate", AnyStream, SameField<&QdMediaStream::RateX1000>, RateText},
    {"Time base", AnyStream, SameField<&QdMediaStream::TimeBase>, NumberText<&QdMediaStream::TimeBase>},
    {"Codec ID", IsVideoOrAudio, SameField<&QdMediaStream::CodecId>, NumberText<&QdMediaStream::CodecId>},
    {"Width", IsVideoOrText, SameField<&QdMediaStream::Width>, NumberText<&QdMediaStream::Width>},
    {"Display height", IsVideoOrText, SameField<&QdMediaStream::DisplayHeight>,
     NumberText<&QdMediaStream::DisplayHeight>},
    {"Pixel format", IsVideo, SameField<&QdMediaStream::PixelFormat>, NumberText<&QdMediaStream::PixelFormat>},
    {"Rotation", IsVideo, SameField<&QdMediaStream::Rotation>, NumberText<&QdMediaStream::Rotation>},
    {"Sample rate", IsAudio, SameField<&QdMediaStream::SampleRate>, NumberText<&QdMediaStream::SampleRate>},
    {"Channels", IsAudio, SameField<&QdMediaStream::Channels>, NumberText<&QdMediaStream::Channels>},
    {"Sample format", IsAudio, SameField<&QdMediaStream::SampleFormat>, NumberText<&QdMediaStream::SampleFormat>},
    {"Frame size", IsAudio, SameField<&QdMediaStream::FrameSize>, NumberText<&QdMediaStream::FrameSize>},
};

}  // namespace

const QdMediaStream* FindSameFfmStream(const QdMediaStream& p, QdMediaInfo& b) {
  return FindPartner(p, b, kCriteria, kLastLevel);
}

FamilyRules FfmComparison() { return {FindSameFfmStream, kStrictChecks, true}; }

}  // namespace korvel
