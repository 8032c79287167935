#pragma once

#include "printcheck/CellGrid.h"

#include <string>
#include <vector>

class Mesh;
class Matrix4;

// The cells of the plate's lattice that a shape's outline, seen from above, touches: cells of
// a grid over the shape's box.
struct Footprint {
    CellGrid grid;
    Cells cells;

    bool empty() const { return cells.empty(); }
};

// One connected shell of a placed model, in plate millimetres: the part of the print that the
// audit expects to find standing on its own.
struct PrintPart {
    std::string model; // the name of the model it belongs to
    int tool = 0;      // the extruder that prints it: 0 right, 1 left
    // The placed model of the request it comes from: two copies of one file are two models.
    int instance = 0;
    // A piece of the scene's supports, sliced with the models: it tells where the supports lie,
    // and nothing is required of it.
    bool support = false;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float volume = 0.0f; // mm³, of the shell as it is wound; an open sheet has about none
    // The highest height at which the part's horizontal section, shrunk inward by the inset
    // given to findPrintParts, is not empty: up to there the programs print it. Below bottom
    // when no section of the part is that wide.
    float printableTop = 0.0f;
    // Where it stands on the plate; empty when not known (the box stands in for it then).
    Footprint footprint;

    // Shells under 1 mm³ are specks (or open sheets) of a model made elsewhere: nothing is
    // expected of each on its own, and their printable top is not searched. A model made of
    // such shells only is still expected to get a bead somewhere within them.
    static constexpr float kMinVolume = 1.0f;

    bool required() const { return !support && volume >= kMinVolume; }
    bool printable() const { return printableTop >= bottom; }
};

// One placed model as a whole: its parts taken together.
struct PlacedModel {
    PrintPart whole;        // the box, heights and volume of all its parts; no footprint
    bool required = false;  // some part of it is required
    bool printable = false; // some required part of it is printable
    std::vector<const PrintPart*> parts;
};

// Sets the cells of a part's footprint in cells, or of its box when the footprint is not known.
void addFootprint(const CellGrid& grid, const PrintPart& part, Cells& cells);
// The same on a blank layer of grid.
Cells footprintCells(const CellGrid& grid, const PrintPart& part);

// The models that parts come from, by instance, file name and tool, in the order first seen;
// the supports' parts belong to none. The models point into parts.
std::vector<PlacedModel> placedModels(const std::vector<PrintPart>& parts);

// The connected shells of mesh placed by matrix (faces that share a vertex belong to one
// shell), named model, with the printable tops for sections shrunk by inset millimetres.
std::vector<PrintPart> findPrintParts(const Mesh& mesh, const Matrix4& matrix,
                                      const std::string& model, float inset);

// The height of the slabs the scene's supports are cut into, mm.
constexpr float kSupportSlab = 1.0f;

// The scene's supports of mesh placed by matrix, cut into slabs of kSupportSlab from its bottom
// up: each slab is one part, with the footprint of what of the mesh lies within its heights, so
// that a leaning column is found at each height only where it reaches then.
std::vector<PrintPart> findSupportParts(const Mesh& mesh, const Matrix4& matrix);
