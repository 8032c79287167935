/* The libConfuse option table of the configuration file, in file order. Kept in C because
   libConfuse's table macros use designated initialisers that C++17 does not accept. */
#include "ZkOptionTable.h"

/* Slic3rSetup::ini computes the extrusion width as K * layer height + C and clamps it to
   PathMinWidth and PathMaxWidth. The defaults give 0.0 * 0.2 + 0.4 = 0.4, so the layer height has
   no influence until K is set. */
static cfg_opt_t pathWidthCoefficient[] = {CFG_FLOAT("K", 0.0, CFGF_NONE),
                                           CFG_FLOAT("C", 0.4, CFGF_NONE), CFG_END()};

/* Count excludes the outline: ini adds one, so 2 gives three perimeters. */
static cfg_opt_t inset[] = {CFG_INT("Count", 2, CFGF_NONE),
                            CFG_FLOAT("OverlapRatio", 0.3, CFGF_NONE),
                            CFG_BOOL("PathStartRandom", cfg_false, CFGF_NONE), CFG_END()};

/* Whole degrees. ini adds K and C and takes the sum modulo 180, so the defaults give a fill angle
   of 45. */
static cfg_opt_t solidAngle[] = {CFG_INT("K", 45, CFGF_NONE), CFG_INT("C", 0, CFGF_NONE),
                                 CFG_END()};
static cfg_opt_t sparseAngle[] = {CFG_INT("K", 90, CFGF_NONE), CFG_INT("C", 0, CFGF_NONE),
                                  CFG_END()};

/* Density and InfillOverlapRatio are fractions, which ini multiplies by 100: 0.25 becomes 25% and
   0.15 becomes 15%. Entering a percentage here would make it a hundred times too large. */
static cfg_opt_t infill[] = {CFG_FLOAT("Density", 0.25, CFGF_NONE),
                             CFG_STR("Shape", "line", CFGF_NONE),
                             CFG_SEC("SolidInfillAngleCoefficient", solidAngle, CFGF_NONE),
                             CFG_SEC("SparseInfillAngleCoefficient", sparseAngle, CFGF_NONE),
                             CFG_FLOAT("InfillOverlapRatio", 0.15, CFGF_NONE),
                             CFG_END()};

/* libConfuse looks names up within their own section, so Enable, ExtruderId and the like can recur
   in other sections without clashing. LiftHeight becomes slic3r's contact distance between raft
   and model. */
static cfg_opt_t raft[] = {CFG_BOOL("Enable", cfg_false, CFGF_NONE),
                           CFG_INT("ExtruderId", 0, CFGF_NONE),
                           CFG_FLOAT("Margin", 5.0, CFGF_NONE),
                           CFG_FLOAT("LiftHeight", 0.21, CFGF_NONE),
                           CFG_FLOAT("BottomLayerHeight", 0.4, CFGF_NONE),
                           CFG_FLOAT("BottomLayerWidth", 1.6, CFGF_NONE),
                           CFG_FLOAT("BottomLayerDensity", 0.5, CFGF_NONE),
                           CFG_INT("BottomLayerSpeed", 20, CFGF_NONE),
                           CFG_FLOAT("MiddleLayerHeight", 0.2, CFGF_NONE),
                           CFG_FLOAT("MiddleLayerWidth", 0.3, CFGF_NONE),
                           CFG_FLOAT("MiddleLayerDensity", 0.3, CFGF_NONE),
                           CFG_INT("MiddleLayerSpeed", 60, CFGF_NONE),
                           CFG_FLOAT("TopLayerHeight", 0.15, CFGF_NONE),
                           CFG_FLOAT("TopLayerWidth", 0.2, CFGF_NONE),
                           CFG_FLOAT("TopLayerDensity", 1.0, CFGF_NONE),
                           CFG_INT("TopLayerSpeed", 60, CFGF_NONE),
                           CFG_END()};

static cfg_opt_t preExtrude[] = {
    CFG_BOOL("Enable", cfg_true, CFGF_NONE), CFG_FLOAT("LayerHeight", 0.6, CFGF_NONE),
    CFG_FLOAT("PathWidth", 1.6, CFGF_NONE), CFG_INT("Speed", 20, CFGF_NONE), CFG_END()};

/* With Enable off, ini writes a retraction length of 0 and leaves the speed in place. */
static cfg_opt_t retraction[] = {CFG_BOOL("Enable", cfg_true, CFGF_NONE),
                                 CFG_FLOAT("RetractLength", 3.0, CFGF_NONE),
                                 CFG_INT("RetractSpeed", 20, CFGF_NONE), CFG_END()};

static cfg_opt_t wall[] = {
    CFG_BOOL("Enable", cfg_true, CFGF_NONE), CFG_INT("ExtruderId", 0, CFGF_NONE),
    CFG_INT("Count", 2, CFGF_NONE),          CFG_FLOAT("Distance", 5.0, CFGF_NONE),
    CFG_INT("Speed", 20, CFGF_NONE),         CFG_END()};

/* The ratios scale BaseSpeed and the maxima cap the result. At the default base of 60, outlines
   run at 60 * 0.5 = 30 and solid infill at 60 * 0.6 = 36, both below their caps; the bottom cap of
   60 takes effect once the base exceeds 100. The first layer runs at the smaller of its maximum
   and the base, here 20. */
static cfg_opt_t speed[] = {CFG_INT("OutlineMaxSpeed", 120, CFGF_NONE),
                            CFG_INT("FirstLayerMaxSpeed", 20, CFGF_NONE),
                            CFG_FLOAT("OutlineSpeedRatio", 0.5, CFGF_NONE),
                            CFG_FLOAT("InsetSpeedRatio", 0.7, CFGF_NONE),
                            CFG_FLOAT("SolidInfillSpeedRatio", 0.6, CFGF_NONE),
                            CFG_FLOAT("SparseInfillSpeedRatio", 1.0, CFGF_NONE),
                            CFG_INT("TopInfillMaxSpeed", 80, CFGF_NONE),
                            CFG_INT("BottomInfillMaxSpeed", 60, CFGF_NONE),
                            CFG_END()};

/* The root table refers to the section arrays, so they have to be defined before it. A section
   missing from the file still exists with its defaults, because none is marked as repeatable. Each
   array must end with CFG_END, where libConfuse stops walking it. CFG_INT options refuse a
   fraction such as 60.5, while CFG_FLOAT ones also accept whole numbers. */
static cfg_opt_t top[] = {CFG_FLOAT("Precision", 0.05, CFGF_NONE),
                          CFG_FLOAT("NozzleDiameter", 0.4, CFGF_NONE),
                          CFG_FLOAT("FilamentDiameter", 1.75, CFGF_NONE),
                          CFG_FLOAT("LayerHeight", 0.2, CFGF_NONE),
                          CFG_FLOAT("FirstLayerHeight", 0.3, CFGF_NONE),
                          CFG_FLOAT("PathMinWidth", 0.2, CFGF_NONE),
                          CFG_FLOAT("PathMaxWidth", 0.4, CFGF_NONE),
                          CFG_INT("BaseSpeed", 60, CFGF_NONE),
                          CFG_INT("TravelSpeed", 130, CFGF_NONE),
                          CFG_INT("RightTemp", 220, CFGF_NONE),
                          CFG_INT("LeftTemp", 220, CFGF_NONE),
                          CFG_INT("PlatTemp", 110, CFGF_NONE),
                          CFG_STR("FanStat", "auto", CFGF_NONE),
                          CFG_SEC("PathWidthCoefficient", pathWidthCoefficient, CFGF_NONE),
                          CFG_SEC("Inset", inset, CFGF_NONE),
                          CFG_SEC("Infill", infill, CFGF_NONE),
                          CFG_SEC("Raft", raft, CFGF_NONE),
                          CFG_SEC("PreExtrude", preExtrude, CFGF_NONE),
                          CFG_SEC("Retraction", retraction, CFGF_NONE),
                          CFG_SEC("Wall", wall, CFGF_NONE),
                          CFG_SEC("Speed", speed, CFGF_NONE),
                          CFG_END()};

/* Returns a new parser context filled with the defaults, before any file is parsed; the caller
   releases it with cfg_free. CFGF_NOCASE makes option names match in any letter case, so
   "layerheight" sets LayerHeight. */
cfg_t* zk_config_init(void) {
    return cfg_init(top, CFGF_NOCASE);
}
