#pragma once

// How slic3r lays out a print, which every slicing program's toolpaths come from: what the
// back-ends need to tell, before slicing, how high and how far out a job will reach.
namespace engine::slic3r {

// The nozzle, as each program's configuration gives it, mm.
constexpr float kNozzle = 0.4f;

// A height as the programs' configurations write it: to a hundredth of a millimetre.
float written(float mm);
// How far apart slic3r lays beads of width by height mm side by side: the width less the
// height times 1 - pi/4.
float beadSpacing(float width, float height);
// How far slic3r's raft reaches beyond the models, mm: 1.5 mm less half a bead's width and
// half the spacing of its beads.
float raftReach(float width, float spacing);
// The top of slic3r's last layer on a model standing on the plate whose top lies at
// modelTop, mm, with the model's layers lifted by lift: the first layer ends first above
// the model's bottom, the others follow layer apart, and a layer is printed while its
// middle lies within the model (on its top face too).
float lastLayerTop(float modelTop, float lift, float first, float layer);

} // namespace engine::slic3r
