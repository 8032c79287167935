/*
 * Pins down the 58-byte binary layout of GxHeader by writing headers with toBytes and reading them
 * with fromBytes. The layout tests check raw bytes at fixed offsets through u32At and u16At, so an
 * error made alike in writing and reading, which the round trip would miss, still shows.
 */
#include "geometry/GxHeader.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Neighbouring fields differ, so swapped ones are noticed, and values with the top bit set would
// expose sign extension.
GxHeader sampleHeader() {
    GxHeader h;
    h.thumbnail1Offset = 58;
    h.thumbnail2Offset = 0x01020304;
    h.gcodeOffset = 0xA1B2C3D4;
    h.printTime = 4530;
    h.rightMaterial = 3210;
    h.leftMaterial = 0xFFFFFFFE;
    h.flags = 0x000B;
    h.layerHeight = 150;
    h.fillDensity = 20;
    h.shells = 3;
    h.printSpeed = 60;
    h.platformTemp = 0xBEEF;
    h.rightTemp = 230;
    h.leftTemp = 210;
    h.rightMaterialType = 1;
    h.leftMaterialType = 3;
    return h;
}

uint32_t u32At(const GxHeader::Bytes& b, size_t at) {
    // The last byte is widened first because it would otherwise be shifted as an int, and 0xA1 <<
    // 24 does not fit in one.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t u16At(const GxHeader::Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

} // namespace

TEST(GxHeader, WritesEveryFieldLittleEndianAtItsOffset) {
    const GxHeader::Bytes b = sampleHeader().toBytes();
    ASSERT_EQ(b.size(), 58u);
    // memcmp covers the five zero bytes after the 11 characters; a string compare would stop at
    // the first.
    EXPECT_EQ(std::memcmp(b.data(), "xgcode 1.0\n\0\0\0\0\0", 16), 0);
    EXPECT_EQ(u32At(b, 16), 58u);
    EXPECT_EQ(b[20], 0x04);
    EXPECT_EQ(b[23], 0x01);
    EXPECT_EQ(u32At(b, 0x18), 0xA1B2C3D4u);
    EXPECT_EQ(u32At(b, 0x1c), 4530u);
    EXPECT_EQ(u32At(b, 0x20), 3210u);
    EXPECT_EQ(u32At(b, 0x24), 0xFFFFFFFEu);
    EXPECT_EQ(u16At(b, 40), 0x000B);
    EXPECT_EQ(u16At(b, 42), 150);
    EXPECT_EQ(u16At(b, 44), 20);
    EXPECT_EQ(u16At(b, 46), 3);
    EXPECT_EQ(u16At(b, 48), 60);
    EXPECT_EQ(u16At(b, 50), 0xBEEF);
    EXPECT_EQ(u16At(b, 52), 230);
    EXPECT_EQ(u16At(b, 54), 210);
    EXPECT_EQ(b[56], 1);
    EXPECT_EQ(b[57], 3);
}

TEST(GxHeader, ReadsBackWhatItWrote) {
    const GxHeader written = sampleHeader();
    const GxHeader::Bytes bytes = written.toBytes();
    GxHeader read;
    // Differs from the sample's 4530, so fromBytes has to overwrite it.
    read.printTime = 1;
    ASSERT_TRUE(GxHeader::fromBytes(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.toBytes(), bytes);
    EXPECT_EQ(std::memcmp(read.magic, written.magic, sizeof read.magic), 0);
    EXPECT_EQ(read.gcodeOffset, written.gcodeOffset);
    EXPECT_EQ(read.leftMaterialType, 3);
}

TEST(GxHeader, DefaultHasMagicAndOffsetsAtHeaderEnd) {
    const GxHeader::Bytes b = GxHeader().toBytes();
    for (size_t i = 11; i < 16; ++i) {
        EXPECT_EQ(b[i], 0) << i;
    }
    EXPECT_EQ(u32At(b, 16), 58u);
    EXPECT_EQ(u32At(b, 20), 58u);
    EXPECT_EQ(u32At(b, 24), 58u);
    for (size_t i = 28; i < 58; ++i) {
        EXPECT_EQ(b[i], 0) << i;
    }
}

TEST(GxHeader, RefusesShortInput) {
    const GxHeader::Bytes bytes = sampleHeader().toBytes();
    GxHeader header;
    EXPECT_FALSE(GxHeader::fromBytes(bytes.data(), 57, header));
    // A null pointer is refused even with a sufficient size.
    EXPECT_FALSE(GxHeader::fromBytes(nullptr, 58, header));
    // Refused input must not leave the sample's 4530 behind.
    EXPECT_EQ(header.printTime, 0u);
}
