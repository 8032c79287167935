#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The fixed header at the start of a ".gx" printer file, ahead of the two BMP thumbnails and
// the G-code text. On disk it is 58 bytes, little-endian, without padding; toBytes and
// fromBytes convert field by field so that neither struct layout nor host byte order matter.
struct GxHeader {
    static constexpr std::size_t kSize = 58;
    static constexpr char kMagic[] = "xgcode 1.0\n";
    typedef std::array<std::uint8_t, kSize> Bytes;

    char magic[16]; // kMagic, then zero bytes
    std::uint32_t thumbnail1Offset = kSize;
    std::uint32_t thumbnail2Offset = kSize;
    std::uint32_t gcodeOffset = kSize;
    std::uint32_t printTime = 0;     // seconds
    std::uint32_t rightMaterial = 0; // filament of extruder code 2 (tool 0), millimetres
    std::uint32_t leftMaterial = 0;  // filament of extruder code 1 (tool 1), millimetres
    std::uint16_t flags = 0;         // bit 0 right prints, bit 1 left prints, bit 3 supports
    std::uint16_t layerHeight = 0;   // micrometres
    std::uint16_t fillDensity = 0;   // percent
    std::uint16_t shells = 0;
    std::uint16_t printSpeed = 0;   // mm/s
    std::uint16_t platformTemp = 0; // degrees Celsius
    std::uint16_t rightTemp = 0;
    std::uint16_t leftTemp = 0;
    std::uint8_t rightMaterialType = 0; // 1 ABS, 2 PLA, 3 dissolvable
    std::uint8_t leftMaterialType = 0;

    // The magic set, every offset at the end of the header, all else zero.
    GxHeader();

    Bytes toBytes() const;
    // Reads the first kSize bytes of data; false (and header untouched) when size is smaller.
    static bool fromBytes(const std::uint8_t* data, std::size_t size, GxHeader& header);
};
