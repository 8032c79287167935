/*
 * Carries colours between callers and the process-wide ColorTable, and asks the scene for a redraw
 * when a change can be seen. A colour setter works out from the scene or the PickSet whether the
 * change shows, or takes that as given, then hands both to store(); the colour getters copy the
 * entry out through load(). Kinds that take an extruder first turn it into a table id with pair().
 * The values live in the table and not in the object, so all instances work on the same colours.
 */
#include "scene/MaterialManagerImpl.h"

#include "scene/PickSet.h"
#include "scene/Scene.h"

namespace graph {

namespace {

// Setter and getter of a kind must both come through here with the same first id, or the getter
// would read another entry than the setter wrote. The pointer is passed on untested, so what a
// null extruder selects is up to ColorTable::pairMember.
ColorTable::Id pair(ColorTable::Id first, const int* extruder) {
    return ColorTable::pairMember(first, extruder);
}

bool sceneHasModels() {
    return Scene::instance()->modelCount() > 0;
}

// The pick set is a container, so the test is for empty; the hovered model below is a single
// pointer, tested for null.
bool hasPickedModels() {
    return !PickSet::instance().picked().empty();
}

bool hasHoveredModel() {
    return !PickSet::instance().hovered().isNull();
}

// Asks the scene for a redraw when the change shows now.
bool visibleChange(bool visible) {
    // With false the new value just stays in the table and no frame is requested for it.
    if (visible)
        Scene::instance()->requestRedraw();
    // Handed back unchanged, so the setter's result tells its caller whether a redraw was
    // requested.
    return visible;
}

} // namespace

bool MaterialManagerImpl::store(ColorTable::Id id, float r, float g, float b, float a,
                                bool visible) {
    // The components go on as given, with no clamping or range check here.
    const float rgba[4] = {r, g, b, a};
    // Written before the redraw is requested, so that a frame drawn in response finds the new
    // colour.
    ColorTable::instance().setColor(id, rgba);
    return visibleChange(visible);
}

void MaterialManagerImpl::load(ColorTable::Id id, float* r, float* g, float* b, float* a) {
    const ColorTable::Rgba c = ColorTable::instance().getColor(id);
    // Same order as the array in store(), so index i means the same component in both directions.
    float* out[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        // A null pointer skips its component: with r, g and b null and a set, just c[3] is
        // written, to *a.
        if (out[i])
            *out[i] = c[i];
    }
}

// In a scene without models the colour is still stored, but the result is false.
bool MaterialManagerImpl::setModelColor(const int* extruder, float r, float g, float b, float a) {
    return store(pair(ColorTable::Model, extruder), r, g, b, a, sceneHasModels());
}

void MaterialManagerImpl::getModelColor(const int* extruder, float* r, float* g, float* b,
                                        float* a) {
    load(pair(ColorTable::Model, extruder), r, g, b, a);
}

// Depends on the picks alone: with models in the scene and none picked, the colour is stored and
// false comes back.
bool MaterialManagerImpl::setPickedColor(const int* extruder, float r, float g, float b, float a) {
    return store(pair(ColorTable::Picked, extruder), r, g, b, a, hasPickedModels());
}

void MaterialManagerImpl::getPickedColor(const int* extruder, float* r, float* g, float* b,
                                         float* a) {
    load(pair(ColorTable::Picked, extruder), r, g, b, a);
}

bool MaterialManagerImpl::setHoverColor(const int* extruder, float r, float g, float b, float a) {
    return store(pair(ColorTable::Hover, extruder), r, g, b, a, hasHoveredModel());
}

void MaterialManagerImpl::getHoverColor(const int* extruder, float* r, float* g, float* b,
                                        float* a) {
    load(pair(ColorTable::Hover, extruder), r, g, b, a);
}

bool MaterialManagerImpl::setHighlightColor(const int* extruder, float r, float g, float b,
                                            float a) {
    // Picked models are drawn in the highlight colour as well as the hovered one.
    return store(pair(ColorTable::Highlight, extruder), r, g, b, a,
                 hasHoveredModel() || hasPickedModels());
}

void MaterialManagerImpl::getHighlightColor(const int* extruder, float* r, float* g, float* b,
                                            float* a) {
    load(pair(ColorTable::Highlight, extruder), r, g, b, a);
}

// Two conditions must hold: with three models and the outline switched off, the colour is stored
// without a redraw. The && asks for the switch just when there are models.
bool MaterialManagerImpl::setOutlineColor(float r, float g, float b, float a) {
    return store(ColorTable::Outline, r, g, b, a,
                 sceneHasModels() && Scene::instance()->showOutline());
}

void MaterialManagerImpl::getOutlineColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::Outline, r, g, b, a);
}

// Follows the outline's pattern, with the overhang switch in place of the outline switch.
bool MaterialManagerImpl::setOverhangColor(float r, float g, float b, float a) {
    return store(ColorTable::Overhang, r, g, b, a,
                 sceneHasModels() && Scene::instance()->showOverhang());
}

void MaterialManagerImpl::getOverhangColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::Overhang, r, g, b, a);
}

bool MaterialManagerImpl::setExtraColor(float r, float g, float b, float a) {
    return store(ColorTable::Extra, r, g, b, a, sceneHasModels());
}

void MaterialManagerImpl::getExtraColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::Extra, r, g, b, a);
}

// Tests the gcode model and not modelCount(), so a scene with a count of 0 but a gcode model still
// redraws.
bool MaterialManagerImpl::setGcodeColor(const int* extruder, float r, float g, float b, float a) {
    return store(pair(ColorTable::Gcode, extruder), r, g, b, a,
                 Scene::instance()->gcodeModel() != nullptr);
}

void MaterialManagerImpl::getGcodeColor(const int* extruder, float* r, float* g, float* b,
                                        float* a) {
    load(pair(ColorTable::Gcode, extruder), r, g, b, a);
}

bool MaterialManagerImpl::setErrorColor(float r, float g, float b, float a) {
    return store(ColorTable::Error, r, g, b, a, sceneHasModels());
}

void MaterialManagerImpl::getErrorColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::Error, r, g, b, a);
}

// Passes a constant true: a redraw is requested whatever the scene holds, even when it has no
// models.
bool MaterialManagerImpl::setSupportColor(float r, float g, float b, float a) {
    return store(ColorTable::Support, r, g, b, a, true);
}

void MaterialManagerImpl::getSupportColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::Support, r, g, b, a);
}

// A single value without a table id, so it bypasses store() and calls visibleChange() itself; the
// result is always true.
bool MaterialManagerImpl::setTransparency(float transparency) {
    ColorTable::instance().setTransparency(transparency);
    return visibleChange(true);
}

float MaterialManagerImpl::getTransparency() {
    return ColorTable::instance().getTransparency();
}

// Unlike setPickedColor, this does not look at the pick set, so it redraws and returns true even
// when nothing is picked.
bool MaterialManagerImpl::setPickedSupportColor(float r, float g, float b, float a) {
    return store(ColorTable::PickedSupport, r, g, b, a, true);
}

void MaterialManagerImpl::getPickedSupportColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::PickedSupport, r, g, b, a);
}

// Does not test for a hovered model either, unlike setHoverColor.
bool MaterialManagerImpl::setHoverSupportColor(float r, float g, float b, float a) {
    return store(ColorTable::HoverSupport, r, g, b, a, true);
}

void MaterialManagerImpl::getHoverSupportColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::HoverSupport, r, g, b, a);
}

// This entry and SupportColor3 are separate from Support: setting one leaves the other two as they
// are.
bool MaterialManagerImpl::setSupportColor2(float r, float g, float b, float a) {
    return store(ColorTable::SupportColor2, r, g, b, a, true);
}

void MaterialManagerImpl::getSupportColor2(float* r, float* g, float* b, float* a) {
    load(ColorTable::SupportColor2, r, g, b, a);
}

bool MaterialManagerImpl::setSupportColor3(float r, float g, float b, float a) {
    return store(ColorTable::SupportColor3, r, g, b, a, true);
}

void MaterialManagerImpl::getSupportColor3(float* r, float* g, float* b, float* a) {
    load(ColorTable::SupportColor3, r, g, b, a);
}

// Redraws without the hover and pick tests that setHighlightColor makes.
bool MaterialManagerImpl::setHighlightSupportColor(float r, float g, float b, float a) {
    return store(ColorTable::HighlightSupport, r, g, b, a, true);
}

void MaterialManagerImpl::getHighlightSupportColor(float* r, float* g, float* b, float* a) {
    load(ColorTable::HighlightSupport, r, g, b, a);
}

} // namespace graph
