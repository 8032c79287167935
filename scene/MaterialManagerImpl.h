/*
 * Declares the MaterialManager that keeps its colours in ColorTable. Each colour kind has a setter
 * and a getter that meet at the same table id, and the private store() and load() do the shared
 * work for them. The class adds no data members, so an object can be made or dropped without
 * changing a colour.
 */
#pragma once

#include "interface/MaterialManager.h"
#include "scene/ColorTable.h"

namespace graph {

// The colours of the scene, kept in the process-wide ColorTable. A setter stores the colour
// and, when the change shows in the scene now, asks the scene for a redraw and returns true.
class MaterialManagerImpl : public MaterialManager {
public:
    // A false result does not mean failure: the colour is stored either way, and false says that
    // no redraw was requested.
    bool setModelColor(const int* extruder, float r, float g, float b, float a) override;
    // Any of the four output pointers may be null; that component is then left out.
    void getModelColor(const int* extruder, float* r, float* g, float* b, float* a) override;
    bool setPickedColor(const int* extruder, float r, float g, float b, float a) override;
    void getPickedColor(const int* extruder, float* r, float* g, float* b, float* a) override;
    bool setHoverColor(const int* extruder, float r, float g, float b, float a) override;
    void getHoverColor(const int* extruder, float* r, float* g, float* b, float* a) override;
    bool setHighlightColor(const int* extruder, float r, float g, float b, float a) override;
    void getHighlightColor(const int* extruder, float* r, float* g, float* b, float* a) override;
    // Kinds without an extruder parameter have one table entry for the whole scene.
    bool setOutlineColor(float r, float g, float b, float a) override;
    void getOutlineColor(float* r, float* g, float* b, float* a) override;
    bool setOverhangColor(float r, float g, float b, float a) override;
    void getOverhangColor(float* r, float* g, float* b, float* a) override;
    bool setExtraColor(float r, float g, float b, float a) override;
    void getExtraColor(float* r, float* g, float* b, float* a) override;
    bool setGcodeColor(const int* extruder, float r, float g, float b, float a) override;
    void getGcodeColor(const int* extruder, float* r, float* g, float* b, float* a) override;
    bool setErrorColor(float r, float g, float b, float a) override;
    void getErrorColor(float* r, float* g, float* b, float* a) override;
    // The support colour setters always request a redraw and return true, so their result says
    // nothing about what is on show.
    bool setSupportColor(float r, float g, float b, float a) override;
    void getSupportColor(float* r, float* g, float* b, float* a) override;
    // Transparency is held apart from the alpha that the colour setters take.
    bool setTransparency(float transparency) override;
    float getTransparency() override;
    bool setPickedSupportColor(float r, float g, float b, float a) override;
    void getPickedSupportColor(float* r, float* g, float* b, float* a) override;
    bool setHoverSupportColor(float r, float g, float b, float a) override;
    void getHoverSupportColor(float* r, float* g, float* b, float* a) override;
    bool setSupportColor2(float r, float g, float b, float a) override;
    void getSupportColor2(float* r, float* g, float* b, float* a) override;
    bool setSupportColor3(float r, float g, float b, float a) override;
    void getSupportColor3(float* r, float* g, float* b, float* a) override;
    bool setHighlightSupportColor(float r, float g, float b, float a) override;
    void getHighlightSupportColor(float* r, float* g, float* b, float* a) override;

private:
    // Stores the colour; visible says whether the scene shows the change now.
    static bool store(ColorTable::Id id, float r, float g, float b, float a, bool visible);
    // Static like store(), since both work on the table alone and need nothing from the object.
    static void load(ColorTable::Id id, float* r, float* g, float* b, float* a);
};

} // namespace graph
