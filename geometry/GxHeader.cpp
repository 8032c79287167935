/*
 * Converts the header between its struct form and its fixed little-endian byte image. Both
 * directions walk the fields through a cursor in the same order, and that order alone fixes where
 * each field lies, so a change to one must be matched in the other. The cursors rely on their
 * caller for the bounds.
 */
#include "geometry/GxHeader.h"

#include <cstring>

namespace {

// Little-endian cursor over the header bytes.
class ByteWriter {
public:
    explicit ByteWriter(std::uint8_t* out) : out_(out) {}
    void bytes(const char* src, std::size_t n) {
        std::memcpy(out_, src, n);
        out_ += n;
    }
    void u8(std::uint8_t v) { *out_++ = v; }
    void u16(std::uint16_t v) {
        // Low byte first: 0x1234 is stored as 34 12.
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }

private:
    std::uint8_t* out_;
};

class ByteReader {
public:
    explicit ByteReader(const std::uint8_t* in) : in_(in) {}
    void bytes(char* dst, std::size_t n) {
        std::memcpy(dst, in_, n);
        in_ += n;
    }
    std::uint8_t u8() { return *in_++; }
    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        // A statement of its own makes the low half come first; within one expression the order of
        // the two reads would be unspecified.
        const std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }

private:
    const std::uint8_t* in_;
};

} // namespace

GxHeader::GxHeader() {
    std::memset(magic, 0, sizeof magic);
    // The text's 11 characters go in without their terminator, leaving five zero bytes.
    std::memcpy(magic, kMagic, sizeof kMagic - 1);
}

GxHeader::Bytes GxHeader::toBytes() const {
    Bytes out{};
    ByteWriter w(out.data());
    // 16 bytes of magic, six 4-byte fields, eight 2-byte fields and two single bytes fill exactly
    // 58.
    w.bytes(magic, sizeof magic);
    w.u32(thumbnail1Offset);
    w.u32(thumbnail2Offset);
    w.u32(gcodeOffset);
    w.u32(printTime);
    w.u32(rightMaterial);
    w.u32(leftMaterial);
    w.u16(flags);
    w.u16(layerHeight);
    w.u16(fillDensity);
    w.u16(shells);
    w.u16(printSpeed);
    w.u16(platformTemp);
    w.u16(rightTemp);
    w.u16(leftTemp);
    w.u8(rightMaterialType);
    w.u8(leftMaterialType);
    return out;
}

bool GxHeader::fromBytes(const std::uint8_t* data, std::size_t size, GxHeader& header) {
    // Tested before the first write, so a failed call leaves header as it was.
    if (data == nullptr || size < kSize) {
        return false;
    }
    ByteReader r(data);
    // The magic is copied, not compared; true means only that enough bytes were present.
    r.bytes(header.magic, sizeof header.magic);
    header.thumbnail1Offset = r.u32();
    header.thumbnail2Offset = r.u32();
    header.gcodeOffset = r.u32();
    header.printTime = r.u32();
    header.rightMaterial = r.u32();
    header.leftMaterial = r.u32();
    header.flags = r.u16();
    header.layerHeight = r.u16();
    header.fillDensity = r.u16();
    header.shells = r.u16();
    header.printSpeed = r.u16();
    header.platformTemp = r.u16();
    header.rightTemp = r.u16();
    header.leftTemp = r.u16();
    header.rightMaterialType = r.u8();
    header.leftMaterialType = r.u8();
    return true;
}
