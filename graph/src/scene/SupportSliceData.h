#pragma once

// The models' cross-sections that support generation slices once and reuses while the
// scene stays in support editing. Only what the scene manager needs is here so far: the
// slices themselves come with support generation.
class SupportSliceData {
public:
    static SupportSliceData* instance();

    SupportSliceData(const SupportSliceData&) = delete;
    SupportSliceData& operator=(const SupportSliceData&) = delete;

    // Drops the slices, so that the next support generation slices the models again.
    void clear();

private:
    SupportSliceData() = default;
    ~SupportSliceData() = default;
};
