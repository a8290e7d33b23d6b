/*
 * Walks an ASF file's packets and assembles their media objects, putting each presentation time
 * through the sample timing. The walk finds the clean point where reading a range must start, or
 * lists every clean point of a stream. A packet can also be found by send time, by halving.
 * Packets that fail to read are passed over.
 */
#include "wmv/asf/asf_clean_point_scan.h"

#include "wmv/asf/asf_object_assembler.h"
#include "wmv/asf/asf_guids.h"
#include "wmv/asf/asf_packet_source.h"

namespace korvel::asf {

uint64_t PacketSentBy(const AsfFile& file, uint64_t sendTimeMs) {
  std::vector<uint8_t> buffer;
  AsfPacket packet;
  HRESULT error = S_OK;
  uint64_t low = 0, high = file.packetCount;  // the answer lies in [low, high)
  // Packet 0 is taken as sent by any time and is never read. A packet that fails to read moves
  // high down, as if it had been sent later.
  while (high - low > 1) {
    const uint64_t middle = low + (high - low) / 2;
    const bool sentBy = ReadPacket(file, middle, buffer, packet, &error) == PacketRead::kOk && packet.sendTimeMs <= sendTimeMs;
    (sentBy ? low : high) = middle;
  }
  return low;
}

namespace {

// How often a long walk looks at the stop flag.
constexpr uint64_t kStopCheckEvery = 4096;

// Hands every whole object in the packets from fromPacket on to onObject, stepping over damaged
// packets, until it returns false or the data ends.
template <typename OnObject>
void WalkObjects(const AsfFile& file, uint64_t fromPacket, OnObject onObject) {
  // Which objects there are is all a walk needs: their bytes are not copied.
  AsfObjectAssembler assembler(file.header, false);
  SequentialPackets packets(file);
  AsfPacket packet;
  HRESULT error = S_OK;
  for (uint64_t n = fromPacket; n < file.packetCount; ++n) {
    const PacketRead read = packets.Read(n, packet, &error);
    if (read == PacketRead::kPastEnd) break;
    if (read != PacketRead::kOk) continue;
    (void)assembler.Add(packet, n);
    bool goOn = true;
    while (auto object = assembler.Take()) goOn = onObject(*object, n) && goOn;
    if (!goOn) break;
  }
}

bool IsCleanPoint(const AsfMediaObject& object, uint16_t keyStream) {
  return object.streamNumber == keyStream && object.keyFrame;
}

}  // namespace

AsfCleanPointScan ScanForCleanPoint(const AsfFile& file, const AsfSampleTiming& timing, uint64_t fromPacket,
                                    uint16_t keyStream, uint64_t s) {
  AsfCleanPointScan scan;
  scan.firstPacket = fromPacket;
  WalkObjects(file, fromPacket, [&](const AsfMediaObject& object, uint64_t) {
    const uint64_t t = timing.TimeOf(object.streamNumber, object.presentationTimeMs);
    if (t >= s && (!scan.firstAtOrAfterS || t < *scan.firstAtOrAfterS)) scan.firstAtOrAfterS = t;
    // With no key stream, the walk ends at the first object of any stream at or after S, and no
    // clean point is set.
    if (keyStream == 0) return t < s;
    if (object.streamNumber != keyStream) return true;
    // The first key-stream sample after S ends the walk; a sample exactly at S can still become
    // the clean point.
    if (t > s) return false;
    // With >=, a later clean point at the same time replaces an earlier one, so the last one
    // walked wins.
    if (IsCleanPoint(object, keyStream) && (!scan.cleanTime || t >= *scan.cleanTime)) {
      scan.cleanTime = t;
      scan.cleanPacket = object.firstPacket;
    }
    return true;
  });
  return scan;
}

uint16_t FirstVideoStream(const AsfFile& file) {
  for (const auto& stream : file.header.streams)
    if (stream.streamType == kVideoMedia) return stream.streamNumber;
  return 0;
}

AsfCleanPoints ListCleanPoints(const AsfFile& file, const AsfSampleTiming& timing, uint16_t keyStream,
                               const std::atomic<bool>* stop) {
  AsfCleanPoints points;
  if (keyStream == 0) return points;
  std::optional<uint64_t> lastFrame;
  WalkObjects(file, 0, [&](const AsfMediaObject& object, uint64_t packet) {
    if (object.streamNumber == keyStream) {
      const uint64_t t = timing.TimeOf(object.streamNumber, object.presentationTimeMs);
      // Keeps the smallest positive rise between consecutive key-stream samples in walk order;
      // equal or falling times are passed over. For example, times 0, 400000, 800000 give 400000.
      if (lastFrame && t > *lastFrame && (points.frameStep == 0 || t - *lastFrame < points.frameStep))
        points.frameStep = t - *lastFrame;
      lastFrame = t;
      if (IsCleanPoint(object, keyStream)) points.times.push_back(t);
    }
    // The stop flag is read only on packets whose number is a multiple of 4096, packet 0 included.
    return packet % kStopCheckEvery != 0 || !stop || !stop->load(std::memory_order_relaxed);
  });
  return points;
}

}  // namespace korvel::asf
