/*
 * Reads the command line in one pass into a SliceRunOptions, then checks the choices against each
 * other. The pass judges each argument alone and sends file names to the list of the extruder
 * chosen last. Rules that join several options wait until the pass is over, so the order of the
 * options does not matter to them. A help request returns at once and skips those rules, so the
 * caller must look at help before using the rest.
 */
#include "SliceRunOptions.h"

namespace {

// Accepts whole numbers from low to high, both included, and writes value only on success, so a
// refused text leaves the default standing.
bool readInt(const QString& text, int low, int high, int* value) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

} // namespace

bool parseSliceRunOptions(const QStringList& args, SliceRunOptions* options, QString* error) {
    // Points at the list that takes the next file. It starts on the right extruder, which is how
    // bare arguments land there.
    QStringList* files = &options->right;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Each option named here reads args[++i] further down without a check of its own, so a new
        // option with a value must be added here as well.
        const bool takesValue = arg == "--engine" || arg == "-o" || arg == "--app-dir" ||
                                arg == "--work" || arg == "--size";
        if (takesValue && i + 1 >= args.size()) {
            *error = arg + " needs a value";
            return false;
        }
        // Success without an output or a model: "--help" alone is valid. An error earlier on the
        // line is still reported first.
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            return true;
        }
        if (arg == "--engine") {
            // The range only bounds the number; which engines go with --wall and --slicer-supports
            // is settled after the loop. i has already moved, so the message quotes the value and
            // not the option.
            if (!readInt(args[++i], -1000, 1000, &options->engine)) {
                *error = "bad engine number " + args[i];
                return false;
            }
        } else if (arg == "-o") {
            options->out = args[++i];
        } else if (arg == "--app-dir") {
            options->appDir = args[++i];
        } else if (arg == "--work") {
            options->workDir = args[++i];
        } else if (arg == "--size") {
            // "200x200x150" splits into three parts and sets the three sizes; "200x200" gives two
            // and is refused before a part is read. The parts are stored from left to right, so
            // "200x0x150" fails with sizeX already changed.
            const QStringList parts = args[++i].split('x');
            if (parts.size() != 3 || !readInt(parts[0], 1, 10000, &options->sizeX) ||
                !readInt(parts[1], 1, 10000, &options->sizeY) ||
                !readInt(parts[2], 1, 10000, &options->sizeZ)) {
                *error = "bad build volume " + args[i] + " (XxYxZ in whole millimetres)";
                return false;
            }
        } else if (arg == "--right") {
            // Holds until the next --left or --right: "a.stl --left b.stl c.stl --right d.stl"
            // puts a and d on the right, b and c on the left.
            files = &options->right;
        } else if (arg == "--left") {
            files = &options->left;
        } else if (arg == "--supports") {
            options->supports = true;
        } else if (arg == "--slicer-supports") {
            options->slicerSupports = true;
        } else if (arg == "--raft") {
            options->raft = true;
        } else if (arg == "--wall") {
            options->wall = true;
        } else if (arg == "--as-placed") {
            options->asPlaced = true;
        } else if (arg.startsWith("--")) {
            *error = "unknown option " + arg;
            return false;
        } else {
            // An unknown argument with a single dash also arrives here and counts as a model file.
            files->append(arg);
        }
    }
    if (options->out.isEmpty()) {
        *error = "no output file (-o OUT.gx or -o OUT.gcode)";
        return false;
    }
    // One extruder may stay empty, but not both.
    if (options->right.isEmpty() && options->left.isEmpty()) {
        *error = "no model file";
        return false;
    }
    // As in the slicing dialog, the supports are either the scene's or the program's, and
    // rududoze prints only the scene's.
    if (options->supports && options->slicerSupports) {
        *error = "--supports and --slicer-supports exclude each other";
        return false;
    }
    // Skeinforge lays no wall: the slicing dialog hides the choice for it.
    if (options->wall && options->engine == 0) {
        *error = "--wall needs engine 1 or 2: engine 0 lays no pre-extrusion wall";
        return false;
    }
    // The default engine is 2, so --slicer-supports needs an explicit --engine 0 or --engine 1.
    if (options->slicerSupports && options->engine != 0 && options->engine != 1) {
        *error = "--slicer-supports needs engine 0 or 1: engine " +
                 QString::number(options->engine) +
                 " prints only the scene's supports (--supports)";
        return false;
    }
    return true;
}

// The default engine and build volume in this text repeat the initial values in SliceRunOptions
// and must change with them.
const char* sliceRunUsage() {
    return "usage: slice-run [--help] [--engine N] -o OUT.gx|OUT.gcode\n"
           "                 [--right FILE...] [--left FILE...] [--supports | --slicer-supports]\n"
           "                 [--raft] [--wall] [--as-placed] [--size XxYxZ] [--app-dir DIR]\n"
           "                 [--work DIR] [MODEL...]\n"
           "Loads the models onto the plate as the application does (bare ones and those after\n"
           "--right on the right extruder, those after --left on the left) and slices them with\n"
           "engine N (0 Skeinforge, 1 Slic3r, 2 zkslicer, the default) into OUT.\n"
           "A model off the platform or outside the build volume (--size, default 230x150x140)\n"
           "is put in the centre onto the platform and named in a \"moved:\" line with the\n"
           "reason and its box before and after; one that still does not fit is refused\n"
           "before slicing, and nothing is written.\n"
           "--as-placed keeps every model where its file puts it, as the application's No to\n"
           "putting it on the platform and Ok to slicing models off it do: a model may rest on\n"
           "another, and none is moved or named; one outside the build volume is refused.\n"
           "The programs lower what they slice together onto the platform: a model with\n"
           "nothing under it is printed lowered.\n"
           "--supports generates supports in the scene and slices them with the models;\n"
           "--slicer-supports has the slicing program make the supports instead (engines 0 and\n"
           "1), with the Supports choice of the slicing dialog: Enable when no model is on the\n"
           "left; else Left when all are, Right when both extruders print models.\n"
           "--wall lays the program's pre-extrusion wall around the models (engines 1 and 2).\n"
           "Prints \"progress: N%\" lines and the models' box, and exits with the slicer's\n"
           "result code (0 done), or 2 when the arguments or the models are refused.\n"
           "SIGINT or SIGTERM aborts the slice: its program and files are removed, and the\n"
           "exit code is 128 plus the signal.\n";
}
