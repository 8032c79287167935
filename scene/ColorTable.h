#pragma once

#include <array>

// Every colour the scene draws with, RGBA from 0 to 1, in one process-wide table. Five
// colours come in pairs, one per extruder: extruder value 1 (the left one) selects the
// second member of a pair, any other value (or no value) the first.
class ColorTable {
public:
    using Rgba = std::array<float, 4>;

    // Every colour in table order; a pair takes two entries, first its extruder-2 member.
    enum Id {
        Model = 0,
        ModelLeft,
        Picked,
        PickedLeft,
        Hover,
        HoverLeft,
        Highlight,
        HighlightLeft,
        Gcode,
        GcodeLeft,
        Outline,
        Overhang,
        Extra,
        Error,
        Support,
        PickedSupport,
        HoverSupport,
        SupportColor2,
        SupportColor3,
        HighlightSupport,
        ColorCount
    };

    static ColorTable& instance();

    // The default colours.
    ColorTable();

    // The member of the pair starting at first that serves the extruder.
    static Id pairMember(Id first, const int* extruder);

    void setColor(Id id, const float rgba[4]);
    Rgba getColor(Id id) const;
    const float* colorPtr(Id id) const { return colors_[id].data(); }

    // Per extruder.
    void setModelColor(const int* extruder, const float rgba[4]) {
        setColor(pairMember(Model, extruder), rgba);
    }
    Rgba getModelColor(const int* extruder) const { return getColor(pairMember(Model, extruder)); }
    const float* modelColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Model, extruder));
    }

    void setPickedColor(const int* extruder, const float rgba[4]) {
        setColor(pairMember(Picked, extruder), rgba);
    }
    Rgba getPickedColor(const int* extruder) const {
        return getColor(pairMember(Picked, extruder));
    }

    Rgba getHoverColor(const int* extruder) const { return getColor(pairMember(Hover, extruder)); }

    void setHighlightColor(const int* extruder, const float rgba[4]) {
        setColor(pairMember(Highlight, extruder), rgba);
    }
    Rgba getHighlightColor(const int* extruder) const {
        return getColor(pairMember(Highlight, extruder));
    }
    const float* highlightColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Highlight, extruder));
    }

    void setGcodeColor(const int* extruder, const float rgba[4]) {
        setColor(pairMember(Gcode, extruder), rgba);
    }
    Rgba getGcodeColor(const int* extruder) const { return getColor(pairMember(Gcode, extruder)); }
    const float* gcodeColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Gcode, extruder));
    }

    // Single colours.
    void setOutlineColor(const float rgba[4]) { setColor(Outline, rgba); }
    const float* outlineColorPtr() const { return colorPtr(Outline); }

    void setOverhangColor(const float rgba[4]) { setColor(Overhang, rgba); }
    const float* overhangColorPtr() const { return colorPtr(Overhang); }

    void setErrorColor(const float rgba[4]) { setColor(Error, rgba); }
    const float* errorColorPtr() const { return colorPtr(Error); }

    void setSupportColor(const float rgba[4]) { setColor(Support, rgba); }
    Rgba getSupportColor() const { return getColor(Support); }
    Rgba getPickedSupportColor() const { return getColor(PickedSupport); }
    Rgba getHoverSupportColor() const { return getColor(HoverSupport); }
    Rgba getHighlightSupportColor() const { return getColor(HighlightSupport); }

    // Of the support columns, when the view looks at the platform from below.
    void setTransparency(float value) { transparency_ = value; }
    float getTransparency() const { return transparency_; }

private:
    std::array<Rgba, ColorCount> colors_;
    float transparency_ = 0.2f;
};
