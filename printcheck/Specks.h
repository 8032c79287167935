#pragma once

#include "printcheck/Carriers.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"
#include "printcheck/PrintShape.h"
#include "printcheck/SharedArea.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace walk {

// A speck pushes at most this much filament, mm: a few millimetres of bead.
constexpr double kSpeckFilament = 0.2;

// Whether a piece is no larger than a speck: a few cells across each way and, where its beads'
// flow is known, little filament.
bool speckSized(const Piece& piece);

// Specks: scraps of a few cells and little filament beside other extrusion of their layer,
// which the programs leave beside their walls and supports. One in the air cannot spoil the
// print, but what rests on it hangs. A speck of the models on the edge of a larger path of the
// models that lies by a sliver on what it stands on carries nothing; one that hangs off the edge
// of a larger path of the layer just below carries only specks.
class Specks {
public:
    Specks(const PrintLayers& print, const PrintShape& shape, const Carriers& carriers,
           SharedArea& shared);

    // The cells a speck may lie beside: the extrusion of its layer that is not in the air, that
    // of the layers the programs interleave with it (support layers between the models' ones),
    // and that of the layers just below, grown by the speck's reach.
    Cells besides(LayerIt it, const Cells& cells, const std::vector<Piece>& onHanging,
                  const std::vector<Piece>& onNothing) const;
    // A scrap that cannot spoil the print: a few cells across, little filament, beside other
    // extrusion of its layer.
    bool isSpeck(const PrintLayer& layer, const CellIsland& island, const Cells& near) const;

    // The beads of the models' specks of the layer at it, on the edge of a larger path of the
    // models, that reach over nothing just below and lie on the standing beads in reach by less
    // than kSpeckHeld of their bands: they carry nothing. Those that lie by as much on the
    // larger paths of the layer just below it hands to SharedArea: they carry only specks.
    std::unordered_set<std::uint64_t> edgeSpecks(LayerIt it, const Carrier& carrier,
                                                 const Reach& reach);

private:
    // The area each speck of the layer at it shares with the beads of the layers just below
    // (no deeper than one layer and kSpeckLayers of another) that stand, beyond their paths of
    // a speck's size.
    std::vector<double> onLargerJustBelow(LayerIt it, const Reach& reach,
                                          const std::vector<Piece>& specks);
    // The specks beside a cell of the layer's standing cells beyond speckCells, those of the
    // specks and of the program's supports: those on the edge of a larger path of the models.
    std::vector<Piece> onAnEdge(const Cells& cells, const Cells& speckCells,
                                std::vector<Piece> specks) const;

    const PrintLayers& print_;
    const CellGrid& grid_;
    const PrintShape& shape_;
    const PrintHeights h_;
    const Carriers& carriers_;
    SharedArea& shared_;
    // By layer key, the beads of the layer's paths of the models of a speck's size that stand,
    // as beadKey() gives them.
    std::map<long, std::unordered_set<std::uint64_t>> smallPaths_;
    // The filament of the paths that start in each cell of the layer isSpeck() saw last, and
    // that layer's paths as it saw them.
    mutable const PrintLayer* filamentLayer_ = nullptr;
    mutable const CellPath* filamentPaths_ = nullptr;
    mutable std::size_t filamentPathCount_ = 0;
    mutable std::unordered_map<int, double> filamentIn_;
};

} // namespace walk
