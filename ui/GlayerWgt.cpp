/*
 * Value-initialises its four listed members; layer and mode changes are ignored.
 */
#include "ui/GlayerWgt.h"

GlayerWgt::GlayerWgt() : label_(), slider_(), edit_(), validator_() {}

GlayerWgt::~GlayerWgt() = default;

void GlayerWgt::onLayerChanged() {}

void GlayerWgt::onUiModeChanged(int) {}
