/*
 * Turns the argument list into ZkOptions in one pass from left to right, then checks that nothing
 * required is missing. Global options may stand in any order, but an extruder or volume goes to
 * the latest "--model" before it, so there the order matters. The first fault stops parse with a
 * message and leaves the fields read up to then in place, so the object is of use only after a
 * true result. uses then answers from the parsed mesh list.
 */
#include "ZkOptions.h"

#include <cstdlib>
#include <set>

namespace {

// A whole positive decimal number of at most six digits.
bool parseSize(const std::string& text, int& value) {
    // The digit test keeps out signs, blanks and fractions, and the length limit keeps atoi within
    // int: the largest text let through is 999999.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::atoi(text.c_str());
    return value > 0;
}

bool parseMaxSize(const std::string& text, int& x, int& y, int& z) {
    // For "230x150x140" first is 3 and second is 7, which cuts out 230, 150 and 140. With a single
    // 'x' second is npos and the text is refused; a third 'x' lands in the last piece and fails
    // its digit test.
    const auto first = text.find('x');
    const auto second = first == std::string::npos ? first : text.find('x', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    return parseSize(text.substr(0, first), x) &&
           parseSize(text.substr(first + 1, second - first - 1), y) &&
           parseSize(text.substr(second + 1), z);
}

} // namespace

bool ZkOptions::parse(const std::vector<std::string>& args, std::string& error) {
    *this = ZkOptions();
    std::set<std::string> seen;
    bool sizeGiven = false;
    bool materialGiven[2] = {false, false};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool flag = arg == "--raft" || arg == "--preExtrude";
        const bool perMesh = arg == "--model" || arg == "--extruder" || arg == "--volume";
        const bool single = arg == "-o" || arg == "--config" || arg == "--maxsize" ||
                            arg == "--material0" || arg == "--material1";
        if (!flag && !perMesh && !single) {
            error = "unknown argument '" + arg + "'";
            return false;
        }
        // Per-mesh options bypass this set, as they may come once for each model; their own
        // repeats are caught further down.
        if ((flag || single) && !seen.insert(arg).second) {
            error = "'" + arg + "' given twice";
            return false;
        }
        if (arg == "--raft") {
            raft = true;
            continue;
        }
        if (arg == "--preExtrude") {
            preExtrude = true;
            continue;
        }
        // Refusing an empty value lets the empty() tests at the end of parse mean "not given".
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "'" + arg + "' needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (arg == "-o") {
            output = value;
        } else if (arg == "--config") {
            config = value;
        } else if (arg == "--maxsize") {
            if (!parseMaxSize(value, sizeX, sizeY, sizeZ)) {
                error = "'--maxsize " + value + "' is not a build volume like 230x150x140";
                return false;
            }
            sizeGiven = true;
        } else if (arg == "--material0" || arg == "--material1") {
            // The option's last character is the extruder index: "--material1" gives 1.
            const int e = arg.back() - '0';
            if (value != "pla" && value != "abs") {
                error = "'" + arg + " " + value + "': the material is 'pla' or 'abs'";
                return false;
            }
            pla[e] = value == "pla";
            materialGiven[e] = true;
        } else if (arg == "--model") {
            meshes.push_back(ZkMeshArg{value});
        } else if (meshes.empty()) {
            error = "'" + arg + "' comes before any '--model'";
            return false;
        } else if (arg == "--extruder") {
            if (meshes.back().extruder >= 0) {
                error = "'--extruder' given twice for model '" + meshes.back().path + "'";
                return false;
            }
            if (value != "0" && value != "1") {
                error = "'--extruder " + value + "': the extruder is 0 (right) or 1 (left)";
                return false;
            }
            meshes.back().extruder = value[0] - '0';
        } else {
            // support is false both by default and after "model", so volumeGiven has to tell the
            // two apart.
            if (meshes.back().volumeGiven) {
                error = "'--volume' given twice for model '" + meshes.back().path + "'";
                return false;
            }
            if (value != "model" && value != "support") {
                error = "'--volume " + value + "': the volume is 'model' or 'support'";
                return false;
            }
            meshes.back().support = value == "support";
            meshes.back().volumeGiven = true;
        }
    }
    // Names the first gap in this order, so an empty command line reports "-o".
    const char* missing = output.empty()      ? "-o"
                          : config.empty()    ? "--config"
                          : !sizeGiven        ? "--maxsize"
                          : !materialGiven[0] ? "--material0"
                          : !materialGiven[1] ? "--material1"
                          : meshes.empty()    ? "--model"
                                              : nullptr;
    if (missing) {
        error = std::string("missing '") + missing + "'";
        return false;
    }
    // Left until the list has ended, because a mesh's two options may follow its path in either
    // order.
    for (const ZkMeshArg& mesh : meshes) {
        if (mesh.extruder < 0 || !mesh.volumeGiven) {
            error = "model '" + mesh.path + "' lacks its '--extruder' or '--volume'";
            return false;
        }
    }
    return true;
}

bool ZkOptions::uses(int extruder) const {
    for (const ZkMeshArg& mesh : meshes) {
        if (mesh.extruder == extruder) {
            return true;
        }
    }
    return false;
}
