"""Stand-in for the Skeinforge slicing script of engine number 0.

    skeinforge.py -p PROFILE_FOLDER [--option TOOL.csv:NAME=VALUE]... MODEL.stl

Reads its defaults from the profile folder (one tab-separated "name, value" CSV file per
tool), lets each --option override one setting, has Debian's slic3r compute the toolpaths for
the one STL file, and writes MODEL.gcode beside it in the marked form the back-end merges:
parenthesised comments end each layer "(</layer>)", the skirt "(</skirt>)" (also when there
is none, at the start of the first layer) and the raft "(<raftLayerEnd> </raftLayerEnd>)";
"(<supportMoves>)" goes before the first extruding move of a run of the supports' moves (the
raft's too) and "(</supportMoves>)" before the next extruding move of the models, or before the
layer's end, so that a run never spans two layers; every move carries its height as a Z word
and the filament position as one absolute E word; the file holds no empty line and no command
but G1. Progress goes to standard output as "progress[stage:step:count]" lines; everything
else goes to standard error.

The output appears only when complete. Exit codes: 0 done, 2 bad command line or profile,
3 unreadable model, 5 slic3r failed, 6 output not written, 128 + signal when stopped.

Test switches in the environment: ULM_SKF_FAULT=slow (a progress line a second for
ULM_SKF_SLOW_S seconds, 60 by default, then the normal run), crash (a few progress lines,
then killed by SIGKILL), nooutput (the progress lines, exit 0, no output). ULM_SKF_SLIC3R
names another slic3r program.
"""

import ctypes
import os
import signal
import struct
import subprocess
import sys
import time

# The stages in the order they are reported; the back-end weighs each by its name.
STAGES = ["start", "slice", "preface", "inset", "fill", "raft", "skirt", "speed", "jitter",
          "comb", "cool", "dimension"]

# slic3r's step announcements and the stage each begins.
SLIC3R_STEPS = [("Processing triangulated mesh", "slice"), ("Generating perimeters", "inset"),
                ("Preparing infill", "fill"), ("Infilling layers", "fill"),
                ("Generating support material", "raft"), ("Generating skirt", "skirt"),
                ("Exporting G-code", "speed")]

# Settings of which exactly one is true; setting one to true clears the others.
CHOICES = [("raft.csv", ["None", "Everywhere", "Exterior Only"]),
           ("fill.csv", ["Line", "Grid Rectangular", "Grid Hexagonal"])]

# The marks around a run of the supports' moves, and how slic3r's comment on such a move begins
# (on the moves of the supports' interface layers and of the raft too).
SUPPORT_OPEN = "(<supportMoves>)\n"
SUPPORT_CLOSE = "(</supportMoves>)\n"
SUPPORT_COMMENT = "support material"

# prctl's option that has a child die with its parent.
PR_SET_PDEATHSIG = 1

_cleanup = []
_child = [None]


class Failure(Exception):
    def __init__(self, code, message):
        Exception.__init__(self, message)
        self.code = code


def note(text):
    sys.stderr.write("skeinforge: %s\n" % text)
    sys.stderr.flush()


class Progress:
    """Prints the stages in their fixed order: reaching a stage first closes every stage
    before it, and a stage already passed is not reported again."""

    def __init__(self, skipped):
        self.skipped = skipped
        self.index = -1
        self.last = None

    def reach(self, stage, step=0, count=1):
        target = STAGES.index(stage)
        if target < self.index:
            return
        while self.index < target:
            current = STAGES[self.index] if self.index >= 0 else None
            if current and current not in self.skipped and (current, 1, 1) != self.last:
                self.line(current, 1, 1)
            self.index += 1
        if stage not in self.skipped and (stage, step, count) != self.last:
            self.line(stage, step, count)

    def finish(self):
        self.reach(STAGES[-1], 1, 1)

    def line(self, stage, step, count):
        self.last = (stage, step, count)
        sys.stdout.write("progress[%s:%d:%d]\n" % (stage, step, count))
        sys.stdout.flush()


def read_profile(folder):
    """{tool file: {setting: value}} from every CSV file of the folder."""
    if not os.path.isdir(folder):
        raise Failure(2, "no profile folder '%s'" % folder)
    profile = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv"):
            continue
        settings = {}
        path = os.path.join(folder, name)
        try:
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    line = line.rstrip("\r\n")
                    if number <= 2 or not line:
                        continue
                    key, tab, value = line.partition("\t")
                    if not tab:
                        raise Failure(2, "'%s' line %d has no tab" % (path, number))
                    settings[key] = value
        except OSError as e:
            raise Failure(2, "cannot read '%s': %s" % (path, e.strerror))
        profile[name] = settings
    return profile


def apply_option(profile, option):
    tool, sep, rest = option.partition(":")
    name, equals, value = rest.partition("=")
    if not sep or not equals or not tool.endswith(".csv") or not name:
        raise Failure(2, "malformed option '%s' (TOOL.csv:NAME=VALUE)" % option)
    settings = profile.setdefault(tool, {})
    if name not in settings:
        note("option '%s' sets a setting the profile lacks" % option)
    for choice_tool, names in CHOICES:
        if tool == choice_tool and name in names and value == "True":
            for other in names:
                settings[other] = "False"
    settings[name] = value


def parse_arguments(argv):
    profile_path = None
    options = []
    rest = []
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg in ("-p", "--option"):
            if i + 1 >= len(argv):
                raise Failure(2, "%s needs a value" % arg)
            if arg == "-p":
                profile_path = argv[i + 1]
            else:
                options.append(argv[i + 1])
            i += 2
            continue
        rest.append(arg)
        i += 1
    if profile_path is None or len(rest) != 1:
        raise Failure(2, "usage: skeinforge.py -p PROFILE [--option TOOL.csv:NAME=VALUE]... "
                         "MODEL.stl")
    return profile_path, options, rest[0]


class Settings:
    def __init__(self, profile):
        self.profile = profile

    def text(self, tool, name):
        try:
            return self.profile[tool][name]
        except KeyError:
            raise Failure(2, "the profile has no '%s' in %s" % (name, tool))

    def number(self, tool, name):
        value = self.text(tool, name)
        try:
            return float(value)
        except ValueError:
            raise Failure(2, "'%s' in %s is not a number: '%s'" % (name, tool, value))

    def flag(self, tool, name):
        return self.profile.get(tool, {}).get(name, "False") == "True"


def slic3r_ini(s):
    """slic3r's settings for the profile: no start or end code of its own, absolute E, the
    print where the STL puts it, and one extruder."""
    layer = s.number("carve.csv", "Layer Height (mm):")
    width = s.number("carve.csv", "Perimeter Width (mm):")
    feed = s.number("speed.csv", "Feed Rate (mm/s):")
    travel = s.number("speed.csv", "Travel Feed Rate (mm/s):")
    raft_layers = int(s.number("raft.csv", "Base Layers (integer):")) + int(
        s.number("raft.csv", "Interface Layers (integer):"))
    angle = s.number("raft.csv", "Support Minimum Angle (degrees):")
    support = not s.flag("raft.csv", "None")
    if s.flag("fill.csv", "Grid Hexagonal"):
        pattern = "honeycomb"
    elif s.flag("fill.csv", "Grid Rectangular"):
        pattern = "grid"
    else:
        pattern = "rectilinear"
    retract = s.number("dimension.csv", "Retraction Distance (millimeters):")
    values = [
        ("gcode_flavor", "reprap"), ("use_relative_e_distances", "0"),
        ("use_firmware_retraction", "0"), ("gcode_comments", "1"), ("start_gcode", ""),
        ("end_gcode", ""), ("before_layer_gcode", ""), ("layer_gcode", ""),
        ("toolchange_gcode", ""), ("bed_shape", "-500x-500,500x-500,500x500,-500x500"),
        ("z_offset", "0"), ("complete_objects", "0"),
        ("nozzle_diameter", "%g" % s.number("carve.csv", "Nozzle Diameter (mm):")),
        ("filament_diameter", "%g" % s.number("dimension.csv", "Filament Diameter (mm):")),
        ("layer_height", "%g" % layer), ("first_layer_height", "%g" % layer),
        ("extrusion_width", "%g" % width), ("first_layer_extrusion_width", "%g" % width),
        ("perimeters",
         "%d" % (int(s.number("fill.csv", "Extra Shells on Sparse Layer (layers):")) + 1)),
        ("top_solid_layers", "%d" % s.number("fill.csv", "Solid Surface Thickness (layers):")),
        ("bottom_solid_layers",
         "%d" % s.number("fill.csv", "Solid Surface Thickness (layers):")),
        ("fill_density", "%g%%" % (s.number("fill.csv", "Infill Solidity (ratio):") * 100.0)),
        ("fill_pattern", pattern),
        ("perimeter_speed", "%g" % feed), ("external_perimeter_speed", "%g" % feed),
        ("small_perimeter_speed", "%g" % feed), ("infill_speed", "%g" % feed),
        ("solid_infill_speed", "%g" % feed), ("top_solid_infill_speed", "%g" % feed),
        ("bridge_speed", "%g" % feed), ("gap_fill_speed", "%g" % feed),
        ("support_material_speed", "%g" % feed), ("first_layer_speed", "50%"),
        ("travel_speed", "%g" % travel),
        ("retract_length", "%g" % retract),
        ("retract_speed", "%g" % s.number("dimension.csv", "Retraction Speed (mm/s):")),
        ("retract_lift", "0"), ("retract_restart_extra", "0"), ("wipe", "0"),
        ("cooling", "0"), ("fan_always_on", "0"), ("brim_width", "0"),
        ("raft_layers", "%d" % raft_layers),
        ("support_material", "1" if support else "0"),
        ("support_material_buildplate_only", "1" if s.flag("raft.csv", "Exterior Only") else "0"),
        # Skeinforge measures the overhang from the vertical, slic3r the slope from the plate.
        ("support_material_threshold", "%d" % max(1, min(89, round(90.0 - angle)))),
    ]
    if s.flag("skirt.csv", "Activate Skirt"):
        values += [("skirts", "%d" % s.number("skirt.csv", "Loops (integer):")),
                   ("skirt_distance", "%g" % s.number("skirt.csv", "Gap Width (mm):")),
                   ("skirt_height", "1"), ("min_skirt_length", "0")]
    else:
        values.append(("skirts", "0"))
    return "".join("%s = %s\n" % kv for kv in values), raft_layers, layer


def stl_z_range(path):
    """The lowest and highest vertex height of an ASCII or binary STL file."""
    low, high = float("inf"), float("-inf")
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        head = f.read(84)
        binary = len(head) == 84 and 84 + 50 * struct.unpack("<I", head[80:84])[0] == size
        if binary:
            while True:
                record = f.read(50)
                if len(record) < 50:
                    break
                for k in (0, 1, 2):
                    z = struct.unpack_from("<f", record, 12 + 12 * k + 8)[0]
                    low, high = min(low, z), max(high, z)
        else:
            f.seek(0)
            for line in f:
                words = line.split()
                if len(words) == 4 and words[0] == b"vertex":
                    z = float(words[3])
                    low, high = min(low, z), max(high, z)
    if low > high:
        raise Failure(3, "'%s' holds no facet" % path)
    return low, high


def die_with_parent(parent):
    """What a child runs before slic3r: it dies with this script, so that a killed run
    leaves no slic3r behind, and ends at once when the script died before it could ask."""
    def setup():
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if os.getppid() != parent:
            os._exit(127)
    return setup


def run_slic3r(args, progress):
    program = os.environ.get("ULM_SKF_SLIC3R") or "slic3r"
    try:
        child = subprocess.Popen([program] + args, stdout=subprocess.PIPE,
                                 stdin=subprocess.DEVNULL,
                                 preexec_fn=die_with_parent(os.getpid()))
    except OSError as e:
        raise Failure(5, "cannot start %s: %s" % (program, e.strerror))
    _child[0] = child
    for raw in child.stdout:
        line = raw.decode("utf-8", "replace").rstrip()
        sys.stderr.write("slic3r: %s\n" % line)
        if line.startswith("=> "):
            for text, stage in SLIC3R_STEPS:
                if line[3:].startswith(text):
                    progress.reach(stage)
                    break
    code = child.wait()
    _child[0] = None
    sys.stderr.flush()
    if code != 0:
        raise Failure(5, "slic3r failed with exit code %d" % code)


def fixed(value):
    text = "%.5f" % value
    return text.rstrip("0").rstrip(".") if "." in text else text


def rewrite(source, target, raft_layers, progress):
    """Streams slic3r's G-code into the marked form, folding its E resets into one absolute
    filament position."""
    total = max(1, os.path.getsize(source))
    steps = 50
    next_report = total // steps
    offset = 0.0   # added to slic3r's E for the absolute position
    last_e = 0.0   # slic3r's last E value
    z = "0"
    layer = -1
    skirt_open = True
    support = False  # inside a run of the supports' moves
    done = 0
    moves = 0
    with open(source, "r") as src, open(target, "w") as out:
        write = out.write
        write("(<creation> toolpaths by slic3r </creation>)\n(<extrusion>)\n")
        for line in src:
            done += len(line)
            if done >= next_report:
                progress.reach("dimension", min(steps, done * steps // total), steps)
                next_report = done + total // steps
            if not line.startswith("G"):
                continue
            code, _, comment = line.partition(";")
            words = code.split()
            if words[0] == "G92":
                for w in words[1:]:
                    if w[0] == "E":
                        value = float(w[1:])
                        offset += last_e - value
                        last_e = value
                continue
            if words[0] != "G1":
                continue
            comment = comment.strip()
            if comment.startswith("move to next layer"):
                for w in words[1:]:
                    if w[0] == "Z":
                        z = w[1:]
                if layer >= 0:
                    if support:
                        write(SUPPORT_CLOSE)
                        support = False
                    write("(</layer>)\n")
                    if layer + 1 == raft_layers:
                        write("(<raftLayerEnd> </raftLayerEnd>)\n")
                layer += 1
                write("(<layer> %s )\n" % z)
            has_xy = False
            has_e = False
            for i in range(1, len(words)):
                w = words[i]
                letter = w[0]
                if letter == "E":
                    value = float(w[1:])
                    last_e = value
                    words[i] = "E" + fixed(value + offset)
                    has_e = True
                elif letter == "X" or letter == "Y":
                    has_xy = True
            if has_xy:
                if layer < 0:
                    raise Failure(5, "slic3r moved before its first layer")
                if skirt_open and "skirt" not in comment:
                    write("(</skirt>)\n")
                    skirt_open = False
                # Only a move that extrudes across the plate says whose it is.
                if has_e and comment.startswith(SUPPORT_COMMENT) != support:
                    support = not support
                    write(SUPPORT_OPEN if support else SUPPORT_CLOSE)
                words.insert(3 if len(words) > 2 and words[2][0] == "Y" else 2, "Z" + z)
                moves += 1
            write(" ".join(words))
            write("\n")
        if layer < 0 or moves == 0:
            raise Failure(5, "slic3r's G-code holds no layer")
        # slic3r makes no raft under a model of fewer than two layers and prints its one
        # layer at the raft's height, in the air.
        if raft_layers > 0 and layer + 1 <= raft_layers:
            raise Failure(5, "slic3r made no raft under the model, which is thinner than two "
                             "layers: slice it without a raft")
        if support:
            write(SUPPORT_CLOSE)
        write("(</layer>)\n")
        if layer + 1 == raft_layers:
            write("(<raftLayerEnd> </raftLayerEnd>)\n")
        write("(</extrusion>)\n")


def remove_cleanup():
    for path in _cleanup:
        try:
            os.remove(path)
        except OSError:
            pass


def on_signal(number, frame):
    child = _child[0]
    if child is not None:
        try:
            child.kill()
        except OSError:
            pass
    remove_cleanup()
    os._exit(128 + number)


def fault_switch(progress):
    fault = os.environ.get("ULM_SKF_FAULT", "")
    if fault == "crash":
        progress.reach("start")
        progress.reach("slice")
        os.kill(os.getpid(), signal.SIGKILL)
    if fault == "nooutput":
        progress.finish()
        note("nothing written (nooutput switch set)")
        return True
    if fault == "slow":
        seconds = int(os.environ.get("ULM_SKF_SLOW_S", "60"))
        for left in range(seconds, 0, -1):
            progress.line("start", seconds - left, seconds)
            time.sleep(1)
    elif fault:
        note("ignoring unknown ULM_SKF_FAULT '%s'" % fault)
    return False


def main(argv):
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, on_signal)
    profile_path, options, model = parse_arguments(argv)
    profile = read_profile(profile_path)
    for option in options:
        apply_option(profile, option)
    settings = Settings(profile)
    skipped = set() if settings.flag("skirt.csv", "Activate Skirt") else {"skirt"}
    progress = Progress(skipped)
    if fault_switch(progress):
        return 0
    progress.reach("start")
    if not os.path.isfile(model):
        raise Failure(3, "no model file '%s'" % model)
    ini_text, raft_layers, layer = slic3r_ini(settings)

    stem = model[:-4] if model.lower().endswith(".stl") else model
    output = stem + ".gcode"
    ini_path = stem + ".slic3r.ini"
    raw_path = stem + ".slic3r.gcode"
    part_path = output + ".part"
    _cleanup.extend([ini_path, raw_path, part_path])
    with open(ini_path, "w") as f:
        f.write(ini_text)
    stl_z_range(model)
    progress.reach("slice")
    run_slic3r(["--no-gui", "--load", ini_path, "--dont-arrange", "--print-center", "0,0",
                "-o", raw_path, model], progress)
    progress.reach("speed")
    progress.reach("dimension", 0, 50)
    try:
        rewrite(raw_path, part_path, raft_layers, progress)
        os.replace(part_path, output)
    except OSError as e:
        raise Failure(6, "cannot write '%s': %s" % (output, e.strerror))
    progress.finish()
    remove_cleanup()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as failure:
        note(str(failure))
        remove_cleanup()
        sys.exit(failure.code)
