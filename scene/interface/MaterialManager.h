/*
 * Declares the pure abstract interface through which callers change and read the scene's colours.
 * Each property comes as a setter and getter pair, and nothing is stored here: the state belongs
 * to whatever implements the class. Properties that differ between extruders take a pointer to the
 * extruder first, while the others hold one value for the whole scene. A caller acts on the
 * setter's result, since only a true return calls for a redraw.
 */
#pragma once

namespace graph {

// The scene's colours, four floats red, green, blue, alpha each. A setter returns whether the
// change can be seen now (the caller then redraws); a getter writes through its pointers. The
// colours given per extruder serve extruder 1 (left) with their second member.
class MaterialManager {
public:
    // Virtual so that deleting an implementation through this interface runs its own destructor.
    virtual ~MaterialManager() = default;

    // The extruder travels by pointer and comes before the colour; this order is the same for
    // every property kept per extruder.
    virtual bool setModelColor(const int* extruder, float r, float g, float b, float a) = 0;
    virtual void getModelColor(const int* extruder, float* r, float* g, float* b, float* a) = 0;
    virtual bool setPickedColor(const int* extruder, float r, float g, float b, float a) = 0;
    virtual void getPickedColor(const int* extruder, float* r, float* g, float* b, float* a) = 0;
    virtual bool setHoverColor(const int* extruder, float r, float g, float b, float a) = 0;
    virtual void getHoverColor(const int* extruder, float* r, float* g, float* b, float* a) = 0;
    virtual bool setHighlightColor(const int* extruder, float r, float g, float b, float a) = 0;
    virtual void getHighlightColor(const int* extruder, float* r, float* g, float* b, float* a) = 0;
    // No extruder parameter here: both extruders share this one colour.
    virtual bool setOutlineColor(float r, float g, float b, float a) = 0;
    virtual void getOutlineColor(float* r, float* g, float* b, float* a) = 0;
    virtual bool setOverhangColor(float r, float g, float b, float a) = 0;
    virtual void getOverhangColor(float* r, float* g, float* b, float* a) = 0;
    virtual bool setExtraColor(float r, float g, float b, float a) = 0;
    virtual void getExtraColor(float* r, float* g, float* b, float* a) = 0;
    virtual bool setGcodeColor(const int* extruder, float r, float g, float b, float a) = 0;
    virtual void getGcodeColor(const int* extruder, float* r, float* g, float* b, float* a) = 0;
    virtual bool setErrorColor(float r, float g, float b, float a) = 0;
    virtual void getErrorColor(float* r, float* g, float* b, float* a) = 0;
    virtual bool setSupportColor(float r, float g, float b, float a) = 0;
    virtual void getSupportColor(float* r, float* g, float* b, float* a) = 0;
    // A single float apart from the alpha that each colour carries, so changing it takes no colour
    // and no extruder.
    virtual bool setTransparency(float transparency) = 0;
    virtual float getTransparency() = 0;
    virtual bool setPickedSupportColor(float r, float g, float b, float a) = 0;
    virtual void getPickedSupportColor(float* r, float* g, float* b, float* a) = 0;
    virtual bool setHoverSupportColor(float r, float g, float b, float a) = 0;
    virtual void getHoverSupportColor(float* r, float* g, float* b, float* a) = 0;
    virtual bool setSupportColor2(float r, float g, float b, float a) = 0;
    virtual void getSupportColor2(float* r, float* g, float* b, float* a) = 0;
    virtual bool setSupportColor3(float r, float g, float b, float a) = 0;
    virtual void getSupportColor3(float* r, float* g, float* b, float* a) = 0;
    virtual bool setHighlightSupportColor(float r, float g, float b, float a) = 0;
    virtual void getHighlightSupportColor(float* r, float* g, float* b, float* a) = 0;
};

} // namespace graph
