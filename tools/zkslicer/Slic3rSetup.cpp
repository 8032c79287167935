#include "Slic3rSetup.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// The codes of the configuration's FanStat and Infill Shape texts.
constexpr int kFanEnable = 0;
constexpr int kFanAuto = 2;
constexpr int kShapeHexagon = 1;

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

std::string pair(const std::string& a, const std::string& b) {
    return a + "," + b;
}

struct Key {
    std::uint32_t bits[3];
    bool operator==(const Key& o) const {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        return (std::size_t(k.bits[0]) * 73856093u) ^ (std::size_t(k.bits[1]) * 19349663u) ^
               (std::size_t(k.bits[2]) * 83492791u);
    }
};

} // namespace

Slic3rSetup::Slic3rSetup(const ZkConfigValues& settings, const ZkOptions& options)
    : s_(settings), o_(options) {}

std::string Slic3rSetup::ini(int raftTool) const {
    const double base = s_.baseSpeed;
    const double width = std::clamp(s_.pathWidthK * s_.layerHeight + s_.pathWidthC, s_.pathMinWidth,
                                    s_.pathMaxWidth);
    // Enough solid layers for a closed skin of about 0.8 mm, never fewer than three.
    const int solidLayers = std::max(3, int(std::ceil(0.8 / s_.layerHeight - 1e-6)));
    // The fan: forced on or off, or left to slic3r's layer-time cooling for PLA only (ABS
    // warps when cooled).
    const bool plaFirst = o_.uses(0) ? o_.pla[0] : o_.pla[1];
    const bool cooling = s_.fanStat == kFanEnable || (s_.fanStat == kFanAuto && plaFirst);
    const std::string retract = num(s_.retractionEnable ? s_.retractLength : 0.0);
    const double halfX = o_.sizeX * 0.5, halfY = o_.sizeY * 0.5;

    std::string t;
    const auto set = [&t](const char* key, const std::string& value) {
        t += key;
        t += " = ";
        t += value;
        t += '\n';
    };
    set("gcode_flavor", "reprap");
    set("use_relative_e_distances", "0");
    set("use_firmware_retraction", "0");
    set("gcode_comments", "0");
    set("start_gcode", "");
    set("end_gcode", "");
    set("before_layer_gcode", "");
    set("layer_gcode", "");
    set("toolchange_gcode", "");
    set("bed_shape", num(-halfX) + "x" + num(-halfY) + "," + num(halfX) + "x" + num(-halfY) + "," +
                         num(halfX) + "x" + num(halfY) + "," + num(-halfX) + "x" + num(halfY));
    set("z_offset", "0");
    set("complete_objects", "0");
    set("extruder_offset", "0x0,0x0");
    set("nozzle_diameter", pair(num(s_.nozzleDiameter), num(s_.nozzleDiameter)));
    set("filament_diameter", pair(num(s_.filamentDiameter), num(s_.filamentDiameter)));
    set("extrusion_multiplier", "1,1");
    set("temperature", pair(num(s_.rightTemp), num(s_.leftTemp)));
    set("first_layer_temperature", pair(num(s_.rightTemp), num(s_.leftTemp)));
    set("bed_temperature", num(s_.platTemp));
    set("first_layer_bed_temperature", num(s_.platTemp));
    set("resolution", num(s_.precision));
    set("layer_height", num(s_.layerHeight));
    set("first_layer_height", num(s_.firstLayerHeight));
    set("extrusion_width", num(width));
    set("first_layer_extrusion_width", num(width));
    set("perimeters", num(s_.insetCount + 1));
    set("top_solid_layers", num(solidLayers));
    set("bottom_solid_layers", num(solidLayers));
    set("fill_density", num(s_.infillDensity * 100.0) + "%");
    set("fill_pattern", s_.infillShape == kShapeHexagon ? "honeycomb" : "rectilinear");
    set("fill_angle", num(static_cast<int>(s_.solidAngleK + s_.solidAngleC) % 180));
    set("infill_overlap", num(s_.infillOverlapRatio * 100.0) + "%");
    set("seam_position", s_.insetPathStartRandom ? "random" : "aligned");
    set("external_perimeter_speed",
        num(std::min<double>(base * s_.outlineSpeedRatio, s_.outlineMaxSpeed)));
    set("perimeter_speed", num(std::min<double>(base * s_.insetSpeedRatio, s_.outlineMaxSpeed)));
    set("small_perimeter_speed",
        num(std::min<double>(base * s_.outlineSpeedRatio, s_.outlineMaxSpeed)));
    set("infill_speed", num(base * s_.sparseInfillSpeedRatio));
    set("solid_infill_speed",
        num(std::min<double>(base * s_.solidInfillSpeedRatio, s_.bottomInfillMaxSpeed)));
    set("top_solid_infill_speed",
        num(std::min<double>(base * s_.solidInfillSpeedRatio, s_.topInfillMaxSpeed)));
    set("bridge_speed", num(base * s_.solidInfillSpeedRatio));
    set("gap_fill_speed", num(base * s_.solidInfillSpeedRatio));
    set("support_material_speed", num(base));
    set("first_layer_speed", num(std::min<double>(s_.firstLayerMaxSpeed, base)));
    set("travel_speed", num(s_.travelSpeed));
    set("retract_length", pair(retract, retract));
    set("retract_length_toolchange", pair(retract, retract));
    set("retract_speed", pair(num(s_.retractSpeed), num(s_.retractSpeed)));
    set("retract_lift", "0,0");
    set("retract_restart_extra", "0,0");
    set("wipe", "0,0");
    set("ooze_prevention", "0");
    set("cooling", cooling ? "1" : "0");
    set("fan_always_on", s_.fanStat == kFanEnable ? "1" : "0");
    set("disable_fan_first_layers", "1");
    set("brim_width", "0");
    // The pre-extrusion wall is slic3r's skirt raised to the full height of the print (a
    // draft shield): the Wall section's loop count and distance, printed at every layer so
    // that the nozzle starts each layer primed. slic3r prints it with the layer's first
    // extruder, so the Wall section's ExtruderId and Speed and the PreExtrude section's
    // layer height, width and speed have no slic3r counterpart and are not used. Without the
    // wall there is no skirt at all, so the extrusion stays within the models' outline.
    if (o_.preExtrude) {
        set("skirts", num(s_.wallCount));
        set("skirt_distance", num(s_.wallDistance));
        set("skirt_height", "9999");
        set("min_skirt_length", "0");
    } else {
        set("skirts", "0");
    }
    // The raft is slic3r's raft of three layers (the bottom, middle and top layers of the
    // Raft section) printed by the raft extruder; its margin and per-layer widths stay
    // slic3r's.
    set("raft_layers", o_.raft ? "3" : "0");
    set("support_material", "0");
    set("support_material_extruder", num(raftTool + 1));
    set("support_material_interface_extruder", num(raftTool + 1));
    set("support_material_contact_distance", num(s_.raftLiftHeight));
    return t;
}

std::vector<std::string> Slic3rSetup::arguments(const std::string& iniPath,
                                                const std::string& gcodePath,
                                                const std::string& modelPath) const {
    // The meshes come placed on the plate in printer coordinates: slic3r must neither
    // arrange nor re-centre them.
    return {"--no-gui", "--load", iniPath,   "--dont-arrange", "--print-center",
            "0,0",      "-o",     gcodePath, modelPath};
}

bool Slic3rSetup::writeAmf(const std::string& path, const std::vector<SliceVolume>& volumes,
                           std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    FILE* f = file.get();
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\">\n"
               "<object id=\"0\">\n<mesh>\n<vertices>\n",
               f);
    // Corners shared by facets are written once so that slic3r sees a closed surface.
    std::vector<std::vector<std::uint32_t>> faces(volumes.size());
    std::unordered_map<Key, std::uint32_t, KeyHash> index;
    std::uint32_t next = 0;
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        index.clear();
        const auto& tris = volumes[v].mesh->triangles();
        faces[v].reserve(tris.size() * 3);
        for (const StlMesh::Triangle& t : tris) {
            for (int k = 0; k < 3; ++k) {
                Key key;
                std::memcpy(key.bits, &t[k * 3], sizeof key.bits);
                auto [it, added] = index.emplace(key, next);
                if (added) {
                    std::fprintf(f,
                                 "<vertex><coordinates><x>%.9g</x><y>%.9g</y><z>%.9g</z>"
                                 "</coordinates></vertex>\n",
                                 t[k * 3], t[k * 3 + 1], t[k * 3 + 2]);
                    ++next;
                }
                faces[v].push_back(it->second);
            }
        }
    }
    std::fputs("</vertices>\n", f);
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        std::fprintf(f, "<volume materialid=\"%d\">\n", volumes[v].extruder);
        std::fprintf(f, "<metadata type=\"slic3r.extruder\">%d</metadata>\n",
                     volumes[v].extruder + 1);
        if (volumes[v].support) {
            std::fputs("<metadata type=\"slic3r.perimeters\">1</metadata>\n"
                       "<metadata type=\"slic3r.fill_density\">15%</metadata>\n"
                       "<metadata type=\"slic3r.top_solid_layers\">1</metadata>\n"
                       "<metadata type=\"slic3r.bottom_solid_layers\">1</metadata>\n",
                       f);
        }
        const auto& ids = faces[v];
        for (std::size_t i = 0; i + 2 < ids.size(); i += 3) {
            std::fprintf(f, "<triangle><v1>%u</v1><v2>%u</v2><v3>%u</v3></triangle>\n", ids[i],
                         ids[i + 1], ids[i + 2]);
        }
        std::fputs("</volume>\n", f);
    }
    std::fputs("</mesh>\n</object>\n</amf>\n", f);
    if (std::ferror(f) || std::fflush(f) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}
