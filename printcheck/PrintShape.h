#pragma once

#include "printcheck/PrintLayers.h"
#include "printcheck/PrintPart.h"

#include <algorithm>
#include <vector>

// What the models of a request promise about the print.
struct PrintShape {
    // Whose supports the print holds, if any: the scene's, sliced with the models, or those the
    // slicing program makes.
    enum class Supports { None, Scene, Program };

    // Used only when parts is empty: the height of the tallest model, mm.
    float tallest = 0.0f;
    float span = 0.0f; // from the lowest model's bottom to the highest model's top, mm
    bool raft = false;
    Supports supports = Supports::None;
    // How far the program's raft lifts the models at least, mm; 0 leaves the raft's height
    // unknown.
    float raftLift = 0.0f;
    // Where the models' first layer over the raft lies, mm; 0 when not known (the least lift
    // above the raft's first layer stands in for it).
    float modelsOnRaft = 0.0f;
    // The top of the raft's last layer, mm; 0 when not known (every layer under the models'
    // first one is then taken for the raft).
    float raftSurface = 0.0f;
    float layerHeight = 0.2f;
    // The width of the programs' beads, mm: two tools' beads that overlap by more than a
    // seam of it fill one place twice.
    float beadWidth = 0.4f;
    float firstLayerHeight = 0.3f;
    // The build volume, mm, its plate centred on the origin; a zero size is not checked.
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float sizeZ = 0.0f;
    // The connected shells of the models as they lie on the plate.
    std::vector<PrintPart> parts;
};

// The heights the programs keep between layers, from the shape's settings, mm.
struct PrintHeights {
    double layer;    // the thicker of a layer and the first layer
    double plateTop; // the first layer lies on the plate up to here: the programs lift it a little
    // What of the print's first layer stands on the plate: the first layer's height and the
    // rounding of the programs' heights. A layer higher starts over bare plate.
    double firstTop;
    // A layer stands on extrusion this much lower at most: a layer, rounding, and the gap the
    // programs keep over their supports and a raft (0.6 mm from layer to layer at the usual
    // heights), where the surface below is whole.
    double gap;
    // A bridge's threads, about a nozzle thick, touch what lies at most this much lower: over
    // a deeper gap only an island that lies nearly whole over the beads below rests on them.
    double touch;
    double raftGap;   // the models' first layer stands on a raft this much lower at most
    double tolerance; // how far below the height a part carries the print may end

    explicit PrintHeights(const PrintShape& s)
        : layer(std::max(s.layerHeight, s.firstLayerHeight)), plateTop(layer + 0.2),
          firstTop(s.firstLayerHeight > 0 ? s.firstLayerHeight + 0.05 : plateTop),
          gap(layer + 0.35), touch(0.45), raftGap(1.2), tolerance(layer + 0.1) {}
};

// Where the programs print between two heights of the models: lifted by a raft's least lift,
// with the ends rounded by up to a layer, and by up to the raft's gap more than the least lift.
struct PrintedSpan {
    double lift, slack, layer;

    explicit PrintedSpan(const PrintShape& s)
        : lift(s.raft ? s.raftLift : 0.0),
          slack(s.layerHeight + (s.raft ? PrintHeights(s).raftGap : 0.0)), layer(s.layerHeight) {}
    // Whether the layer whose top is z may print between bottom and top.
    bool holds(double z, double bottom, double top) const {
        return z >= bottom + lift - slack && z - layer <= top + lift + slack;
    }
};

// The height of the models' first layer over a raft, in hundredths of a millimetre: where the
// engine puts it (a layer up to a twentieth off it, else that height even where nothing is
// laid: a model that starts with specks higher up does not start there), or the lowest layer
// that the raft's least lift reaches from the raft's own first layer; the print's first layer
// without a raft.
long modelsFirstLayer(const PrintLayers& print, const PrintShape& shape);
