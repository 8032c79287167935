/*
 * Keeps the scene's colours in one fixed array indexed by Id, together with a separate
 * transparency value. The named accessors are thin wrappers: those for paired colours first pass
 * the extruder through pairMember, the others name their entry directly, and all of them end in
 * setColor, getColor or colorPtr. Getters return copies, while the Ptr forms point into the table.
 */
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
        // The values are array indices, so the order matters: each Left entry must directly follow
        // its partner for pairMember to work from the first one.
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
        // From here on each colour has a single entry, so none of these may be passed to
        // pairMember as the start of a pair.
        Outline,
        Overhang,
        Extra,
        Error,
        Support,
        PickedSupport,
        HoverSupport,
        // Despite the number in their names, this and the next entry are colours of their own, not
        // extruder members of Support.
        SupportColor2,
        SupportColor3,
        HighlightSupport,
        // Not a colour but the number of entries, 20, which sizes the array; it has to stay last.
        ColorCount
    };

    static ColorTable& instance();

    // The default colours.
    ColorTable();

    // The member of the pair starting at first that serves the extruder.
    static Id pairMember(Id first, const int* extruder);

    // Expects four readable floats; the array size in the parameter is not enforced, since C++
    // passes a plain pointer.
    void setColor(Id id, const float rgba[4]);
    Rgba getColor(Id id) const;
    // The pointer leads to four consecutive floats and stays valid as long as the table lives. The
    // index is not checked, so id must be below ColorCount.
    const float* colorPtr(Id id) const { return colors_[id].data(); }

    // Per extruder.
    void setModelColor(const int* extruder, const float rgba[4]) {
        // Extruder value 1 writes ModelLeft, entry 1; value 2 or a null pointer writes Model,
        // entry 0.
        setColor(pairMember(Model, extruder), rgba);
    }
    Rgba getModelColor(const int* extruder) const { return getColor(pairMember(Model, extruder)); }
    const float* modelColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Model, extruder));
    }

    void setPickedColor(const int* extruder, const float rgba[4]) {
        setColor(pairMember(Picked, extruder), rgba);
    }
    // Returns a copy, which later changes to the table do not reach.
    Rgba getPickedColor(const int* extruder) const {
        return getColor(pairMember(Picked, extruder));
    }
    const float* pickedColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Picked, extruder));
    }

    void setHoverColor(const int* extruder, const float rgba[4]) {
        setColor(pairMember(Hover, extruder), rgba);
    }
    Rgba getHoverColor(const int* extruder) const { return getColor(pairMember(Hover, extruder)); }
    // Unlike getHoverColor, this copies nothing and can go straight to calls that take a float
    // pointer.
    const float* hoverColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Hover, extruder));
    }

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
        // The pair occupies entries 8 and 9, so extruder value 1 sets entry 9 and leaves entry 8
        // as it was.
        setColor(pairMember(Gcode, extruder), rgba);
    }
    Rgba getGcodeColor(const int* extruder) const { return getColor(pairMember(Gcode, extruder)); }
    const float* gcodeColorPtr(const int* extruder) const {
        return colorPtr(pairMember(Gcode, extruder));
    }

    // Single colours.
    void setOutlineColor(const float rgba[4]) { setColor(Outline, rgba); }
    Rgba getOutlineColor() const { return getColor(Outline); }
    const float* outlineColorPtr() const { return colorPtr(Outline); }

    void setOverhangColor(const float rgba[4]) { setColor(Overhang, rgba); }
    Rgba getOverhangColor() const { return getColor(Overhang); }
    const float* overhangColorPtr() const { return colorPtr(Overhang); }

    void setExtraColor(const float rgba[4]) { setColor(Extra, rgba); }
    Rgba getExtraColor() const { return getColor(Extra); }
    const float* extraColorPtr() const { return colorPtr(Extra); }

    void setErrorColor(const float rgba[4]) { setColor(Error, rgba); }
    Rgba getErrorColor() const { return getColor(Error); }
    const float* errorColorPtr() const { return colorPtr(Error); }

    void setSupportColor(const float rgba[4]) { setColor(Support, rgba); }
    Rgba getSupportColor() const { return getColor(Support); }
    const float* supportColorPtr() const { return colorPtr(Support); }

    void setPickedSupportColor(const float rgba[4]) { setColor(PickedSupport, rgba); }
    // Support colours take no extruder: one entry serves both.
    Rgba getPickedSupportColor() const { return getColor(PickedSupport); }
    const float* pickedSupportColorPtr() const { return colorPtr(PickedSupport); }

    void setHoverSupportColor(const float rgba[4]) { setColor(HoverSupport, rgba); }
    Rgba getHoverSupportColor() const { return getColor(HoverSupport); }
    const float* hoverSupportColorPtr() const { return colorPtr(HoverSupport); }

    void setSupportColor2(const float rgba[4]) { setColor(SupportColor2, rgba); }
    Rgba getSupportColor2() const { return getColor(SupportColor2); }
    const float* supportColor2Ptr() const { return colorPtr(SupportColor2); }

    void setSupportColor3(const float rgba[4]) { setColor(SupportColor3, rgba); }
    Rgba getSupportColor3() const { return getColor(SupportColor3); }
    const float* supportColor3Ptr() const { return colorPtr(SupportColor3); }

    void setHighlightSupportColor(const float rgba[4]) { setColor(HighlightSupport, rgba); }
    Rgba getHighlightSupportColor() const { return getColor(HighlightSupport); }
    const float* highlightSupportColorPtr() const { return colorPtr(HighlightSupport); }

    // Of the support columns, when the view looks at the platform from below.
    void setTransparency(float value) { transparency_ = value; }
    float getTransparency() const { return transparency_; }

private:
    // One colour per Id, in enum order, held inside the object, so the addresses given out never
    // move while it exists.
    std::array<Rgba, ColorCount> colors_;
    // Kept apart from the alpha in each colour; setting it changes no entry of colors_.
    float transparency_ = 0.2f;
};
