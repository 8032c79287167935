#pragma once

#include <QString>

// The print values of one material at one quality.
struct MaterialProfile {
    float layerHeight = 0;      // mm
    float firstLayerHeight = 0; // mm
    int shells = 0;             // number of perimeters
    int fillDensity = 0;        // percent
    int fillPattern = 0;        // 0 line, 1 rectangle, 2 hexagon
    int printSpeed = 0;         // mm/s
    int supportSpeed = 0;       // mm/s
    int travelSpeed = 0;        // mm/s
    int rightTemp = 0;          // right extruder, degrees Celsius
    int leftTemp = 0;           // left extruder, degrees Celsius
    int platformTemp = 0;       // degrees Celsius, 0 = not heated

    // The eleven fields separated by one blank; the heights in the shortest 'g' form.
    QString toString() const;
    // Parses the text of toString. Returns false, and leaves the profile unchanged, unless
    // the text is exactly eleven numbers separated by single blanks whose heights are finite
    // and positive.
    bool fromString(const QString& text);
    // The profile of one quality of a pair: a the pair's second material, b its first.
    static MaterialProfile merge(const MaterialProfile& a, const MaterialProfile& b);

    bool operator==(const MaterialProfile& o) const;
    bool operator!=(const MaterialProfile& o) const { return !(*this == o); }
};
