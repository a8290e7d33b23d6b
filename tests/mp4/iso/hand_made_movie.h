#pragma once
// Hand-made ISO files for the reader's tests: box builders and a one-track movie whose parts a
// test replaces to break or extend it.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace korvel::iso::test_boxes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v >> 16));
  Put16(b, static_cast<uint16_t>(v));
}
inline void Put64(Bytes& b, uint64_t v) {
  Put32(b, static_cast<uint32_t>(v >> 32));
  Put32(b, static_cast<uint32_t>(v));
}
inline void PutType(Bytes& b, const char* type) { b.insert(b.end(), type, type + 4); }
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

inline Bytes MakeBox(const char* type, const Bytes& payload) {
  Bytes b;
  Put32(b, static_cast<uint32_t>(8 + payload.size()));
  PutType(b, type);
  Append(b, payload);
  return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) Append(b, p);
  return b;
}

// Version and flags, then 32-bit fields.
inline Bytes Full(std::initializer_list<uint32_t> fields, uint8_t version = 0, uint32_t flags = 0) {
  Bytes b{version, static_cast<uint8_t>(flags >> 16), static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(flags)};
  for (const uint32_t f : fields) Put32(b, f);
  return b;
}

// The parts of a one-track movie, each replaceable by a test. Three samples of 4 bytes in one
// chunk right after the file type box.
struct Movie {
  uint32_t mdhdTimeScale = 1000;
  Bytes stts = Full({1, 3, 10});
  Bytes stss = Full({1, 1});
  Bytes stsz = Full({0, 3, 4, 4, 4});
  Bytes stsc = Full({1, 1, 3, 1});
  Bytes stco = Full({1, 28});  // ftyp (20) + mdat header (8)
  Bytes extraEntryChild;       // appended inside the sample entry
  Bytes movieExtends;          // an "mvex" payload: the movie has fragments

  Bytes Build() const {
    Bytes ftyp = MakeBox("ftyp", Cat({{'i', 's', 'o', 'm'}, {0, 0, 0, 0}, {'i', 's', 'o', 'm'}}));
    Bytes mdat = MakeBox("mdat", Bytes(12, 0xAB));
    Bytes mvhd = Full({0, 0, 1000, 30});
    mvhd.resize(100, 0);
    Bytes tkhd = Full({0, 0, 1, 0, 30});
    tkhd.resize(84, 0);
    Bytes mdhd = Full({0, 0, mdhdTimeScale, 30});
    Put16(mdhd, 0x55C4);  // "und"
    Put16(mdhd, 0);
    Bytes hdlr = Full({0});
    PutType(hdlr, "vide");
    hdlr.resize(hdlr.size() + 13, 0);
    Bytes entry(78, 0);
    entry[7] = 1;    // data reference index
    entry[25] = 16;  // width
    entry[27] = 8;   // height
    Append(entry, extraEntryChild);
    Bytes stsd = Full({1});
    Append(stsd, MakeBox("avc1", entry));
    Bytes stbl = Cat({MakeBox("stsd", stsd), MakeBox("stts", stts), MakeBox("stss", stss), MakeBox("stsz", stsz),
                      MakeBox("stsc", stsc), MakeBox("stco", stco)});
    Bytes minf = MakeBox("minf", MakeBox("stbl", stbl));
    Bytes mdia = MakeBox("mdia", Cat({MakeBox("mdhd", mdhd), MakeBox("hdlr", hdlr), minf}));
    Bytes trak = MakeBox("trak", Cat({MakeBox("tkhd", tkhd), mdia}));
    Bytes mvex = movieExtends.empty() ? Bytes() : MakeBox("mvex", movieExtends);
    Bytes moov = MakeBox("moov", Cat({MakeBox("mvhd", mvhd), trak, mvex}));
    return Cat({ftyp, mdat, moov});
  }
};

}  // namespace korvel::iso::test_boxes
