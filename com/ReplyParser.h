#pragma once

#include <string>
#include <string_view>

// The payload lines of the printer's query replies.
namespace com {

// "T0:a/b T1:c/d B:e/f", the T1 part optional.
struct TempReading {
    int t0 = 0;
    int t0Target = 0;
    int t1 = 0;
    int t1Target = 0;
    int platform = 0;
    int platformTarget = 0;
};

// Fills out as far as the line has the expected shape; false when it has not.
bool parse_temp_line(std::string_view line, TempReading& out);

// "K1:v1 K2:v2 ..." with the count keys given, in order (the position and the extruder
// distance lines). Fills values as far as the line has the expected shape.
bool parse_axis_line(std::string_view line, const char* const* keys, int count, float* values);

// "SD printing byte done/total".
bool parse_progress_line(std::string_view line, int& done, int& total);

// A line "key: value" split at its first colon: the key as it stands, the value without the
// blanks around it. False for a line without a colon.
bool split_key_line(std::string_view line, std::string_view& key, std::string_view& value);

// The outputs of the machine information query.
struct InfoFields {
    std::string& type;
    std::string& name;
    std::string& firmware;
    std::string& serial;
    float& sizeX;
    float& sizeY;
    float& sizeZ;
    int& toolCount;

    void reset();
    void apply(std::string_view key, std::string_view value);
};

// The outputs of the endstop and state query.
struct StatusFields {
    int& xMax;
    int& yMax;
    int& zMin;
    std::string& machineStatus;
    std::string& moveMode;

    void reset();
    void apply(std::string_view key, std::string_view value);
};

} // namespace com
