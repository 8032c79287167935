#pragma once

#include "printcheck/Carriers.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"
#include "printcheck/PrintShape.h"
#include "printcheck/SharedArea.h"
#include "printcheck/Specks.h"

#include <optional>
#include <vector>

namespace walk {

// An island that stands on nothing: the key of its layer and its cells.
struct Floating {
    long key = 0;
    CellIsland island;
};

// The program's own supports and what hangs. The supports stand on any beads within the gap
// the program keeps over what they rest on, and on the plate with the layer above the first.
// Over a slope they keep a clearance sideways from the model as well, so that they stand
// higher over a steeper one: a support that rests on the model's beads up to kOverSlope lower,
// beside the model's beads of its own layers, stands too. They start as scraps in the air where
// they meet a curved surface a gap below and grow over it, so they hang by design, of any size
// and over any height, and nothing of the models may rest on them. What hangs keeps hanging:
// an island that rests on hanging beads at least as much as on standing ones hangs, and each
// hanging island lengthens the chain it rests on. A model's island beyond a speck that rests on
// what hangs is in the air at once, and a chain of hanging specks over kHanging layers is a
// part in the air too.
class ProgramSupports {
public:
    // How far over a slope the programs' supports stand at most, mm: their lowest beads lie
    // 0.6 to 1.2 mm over ramps up to 45 degrees, up to 1.8 mm at 60 and 2.0 mm at 70.
    static constexpr double kOverSlope = 2.2;
    // How far sideways from a slope they stand at most, mm: the slope's nearest bead of their
    // layer lies 0.8 to 2.1 mm away.
    static constexpr double kBesideSlope = 2.5;

    // raftKey: the key of the raft's top layer, when the print has a raft.
    ProgramSupports(const PrintLayers& print, const PrintShape& shape, const Carriers& carriers,
                    SharedArea& shared, const Specks& specks, long raftKey);

    // Whether the piece lays only the program's own supports, which hang by design.
    bool byDesign(const Piece& piece) const;
    // Of the program's supports held by nothing they touch, those that stand on any beads
    // within their gap, or over a slope; the others go to loose.
    std::vector<Piece> standing(const Reach& reach, std::vector<Piece> supports,
                                std::vector<Piece>* loose);
    // Adds to loose those of standing that rest on hanging beads at least as much as on
    // standing ones.
    std::vector<Piece> onHangingMostly(const Reach& reach, const Below& below,
                                       std::vector<Piece> standing, std::vector<Piece> loose);
    // Keeps the pieces that are not the program's supports laid over the plate.
    std::vector<Piece> notSupportsOnThePlate(long at, std::vector<Piece> pieces) const;
    // Moves the pieces that rest on hanging beads to onHanging.
    std::vector<Piece> notOnHanging(const Reach& reach, const Below& below,
                                    std::vector<Piece> pieces, std::vector<Piece>* onHanging);
    // Starts or lengthens a chain for each hanging piece of the layer at it, into hanging; the
    // island to name for one that cannot hang.
    std::optional<Floating> hang(LayerIt it, const Cells& cells, const Reach& reach,
                                 const std::vector<Piece>& onNothing,
                                 const std::vector<Piece>& onHanging,
                                 std::vector<Hanging>* hanging) const;

private:
    // Of the supports held by nothing within their gap, those that stand over a slope: held by
    // the model's beads up to kOverSlope lower, with a model's bead of their layer, or of one
    // beside it, within kBesideSlope. The others go to loose.
    std::vector<Piece> overSlope(const Reach& reach, std::vector<Piece> supports,
                                 std::vector<Piece>* loose);
    // The models' beads of the layer at key and of the layers a layer under and over it that
    // lie within kBesideSlope of the box.
    std::vector<BeadSegment> modelBeadsAround(long key, const CellBox& box) const;

    const PrintLayers& print_;
    const CellGrid& grid_;
    const PrintShape& shape_;
    const PrintHeights h_;
    const long firstKey_;
    const long raftKey_;
    const Carriers& carriers_;
    SharedArea& shared_;
    const Specks& specks_;
};

} // namespace walk
