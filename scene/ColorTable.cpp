#include "scene/ColorTable.h"

#include <algorithm>

ColorTable& ColorTable::instance() {
    static ColorTable table;
    return table;
}

ColorTable::ColorTable()
    : colors_{{
          {0.5f, 0.5f, 0.5f, 1.0f}, // model
          {0.4f, 0.4f, 0.7f, 1.0f}, // model, left extruder
          {0.6f, 0.6f, 0.7f, 1.0f}, // picked
          {0.5f, 0.5f, 0.8f, 1.0f}, // picked, left extruder
          {0.7f, 0.7f, 0.8f, 1.0f}, // hover
          {0.6f, 0.6f, 0.9f, 1.0f}, // hover, left extruder
          {0.7f, 0.7f, 0.8f, 1.0f}, // highlight
          {0.6f, 0.6f, 0.9f, 1.0f}, // highlight, left extruder
          {0.4f, 0.4f, 0.5f, 1.0f}, // G-code
          {0.4f, 0.4f, 0.7f, 1.0f}, // G-code, left extruder
          {1.0f, 1.0f, 1.0f, 1.0f}, // outline
          {1.0f, 0.0f, 0.0f, 1.0f}, // overhang
          {0.0f, 0.0f, 1.0f, 1.0f}, // extra
          {1.0f, 0.0f, 0.0f, 1.0f}, // error
          {0.0f, 0.7f, 0.0f, 1.0f}, // support
          {0.0f, 0.7f, 0.7f, 1.0f}, // picked support
          {0.0f, 1.0f, 1.0f, 1.0f}, // hover support
          {0.0f, 1.0f, 1.0f, 1.0f}, // support 2
          {0.0f, 0.7f, 0.0f, 1.0f}, // support 3
          {1.0f, 0.0f, 0.0f, 1.0f}, // highlight support
      }} {}

ColorTable::Id ColorTable::pairMember(Id first, const int* extruder) {
    const bool left = extruder && *extruder == 1;
    return left ? static_cast<Id>(first + 1) : first;
}

void ColorTable::setColor(Id id, const float rgba[4]) {
    std::copy(rgba, rgba + 4, colors_[id].begin());
}

ColorTable::Rgba ColorTable::getColor(Id id) const {
    return colors_[id];
}
