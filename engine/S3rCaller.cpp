/*
 * Prepares a Slic3r run and follows its progress. Starting a run copies the shipped INI file key
 * by key, lets fillConfig replace the values in the [default] group that the request decides, and
 * passes the written copy to the program on its command line. While the program runs, parseLine
 * looks up each output line in a table of stage weights that all instances share under a mutex. A
 * stage counts towards progress only when the line after it arrives.
 */
#include "engine/S3rCaller.h"

#include "engine/Exception.h"
#include "engine/TempFileMgr.h"
#include "geometry/AtomicFile.h"
#include "geometry/PathUtil.h"

#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine {

namespace {

struct Stage {
    const char* text;
    float weight;
};

// The texts must equal the program's stage lines without their leading "=> ", because parseLine
// looks them up whole. The weights are relative: they add up to 229, so the first stage is worth
// 10/229, about 4 percent.
const Stage kStages[] = {{"Processing triangulated mesh", 10},
                         {"Generating perimeters", 16},
                         {"Detecting solid surfaces", 16},
                         {"Preparing infill surfaces", 16},
                         {"Detect bridges", 17},
                         {"Generating horizontal shells", 17},
                         {"Combining infill", 17},
                         {"Infilling layers", 31},
                         {"Generating skirt", 31},
                         {"Exporting G-code to", 58}};

const char kExportStage[] = "Exporting G-code to";

// The key that has the program write what each move lays as a comment on its line.
const char kCommentsKey[] = "gcode_comments";

std::mutex gStagesMutex;

// Callers must hold gStagesMutex while they use the returned reference. The table is built on
// first use, so it does not depend on the order in which static objects are initialised.
QMap<QString, float>& stages() {
    static QMap<QString, float> table;
    return table;
}

QString shortForm(double v) {
    return QString::number(v, 'g', 6);
}

// The value as the INI reader gives it: a list (a value with commas) joined with ",".
QString iniValue(const QVariant& value) {
    // QSettings splits an unquoted value at its commas, and toString() of a list with several
    // entries is empty, so the list is joined again here.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(',');
    return value.toString();
}

} // namespace

// Inserting replaces equal keys, so a second instance leaves the table at the same ten entries and
// also gets a total of 229.
S3rCaller::S3rCaller() {
    std::lock_guard<std::mutex> lock(gStagesMutex);
    QMap<QString, float>& table = stages();
    for (const Stage& stage : kStages)
        table.insert(stage.text, stage.weight);
    for (float weight : table)
        m_totalWeight += weight;
}

S3rCaller::~S3rCaller() = default;

int S3rCaller::start(const QString& modelPath, const SliceParam* param, bool rightUsed,
                     bool leftUsed) {
    param_ = *param;
    return startProgram(writeIni(modelPath, param, rightUsed, leftUsed));
}

void S3rCaller::makeConfigName() {
    TempFileMgr& temp = TempFileMgr::instance();
    temp.cleanup("S3rConfig");
    m_configPath = temp.fileName("S3rConfig") + ".ini";
}

QStringList S3rCaller::writeIni(const QString& modelPath, const SliceParam* param, bool rightUsed,
                                bool leftUsed) {
    makeConfigName();
    const QString& source = param->engine.config;
    // The reader of a missing file lists nothing; the program would then slice with its own
    // defaults in a dialect the printer does not speak.
    if (!QFileInfo(source).isFile() || !QFileInfo(source).isReadable())
        throw Exception(5, "Cannot Read The Slic3r Configuration " + toNativePath(source) + "!");
    QSettings ini(source, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Exception(5, "Cannot Parse The Slic3r Configuration " + toNativePath(source) + "!");
    // The text is gathered in memory, so a configuration without a [default] group is refused
    // before the per-run file is written.
    QByteArray out;
    bool hasDefault = false;
    for (const QString& group : ini.childGroups()) {
        // The heading goes out with a leading "#", as in "#[default]", so the keys of all groups
        // follow one another in a flat file.
        out += QString("#%1").arg(QString("[%1]\n").arg(group)).toUtf8();
        ini.beginGroup(group);
        const bool isDefault = group == "default";
        hasDefault = hasDefault || isDefault;
        QStringList keys = ini.childKeys();
        // A shipped file without this key still gets it: the loop below then reaches fillConfig,
        // which turns it on.
        if (isDefault && !keys.contains(kCommentsKey))
            keys.append(kCommentsKey);
        for (const QString& key : keys) {
            QString value;
            // Keys outside [default], and those that fillConfig declines, keep their shipped
            // value.
            if (!isDefault || !fillConfig(key, param, rightUsed, leftUsed, &value))
                value = iniValue(ini.value(key));
            out += QString("%1 = %2\n").arg(key, value).toUtf8();
        }
        ini.endGroup();
    }
    if (!hasDefault)
        throw Exception(5, "The Slic3r Configuration " + toNativePath(source) +
                               " Has No [default] Section!");
    AtomicFile file(toNativePath(m_configPath));
    if (!file.open() || !file.write(out.constData(), static_cast<size_t>(out.size())) ||
        !file.commit())
        throw Exception(5, "Cannot Write " + toNativePath(m_configPath) + ": " + file.error());
    return QStringList{"-load", m_configPath, modelPath};
}

// Some choices are spread over two keys that must agree. A wall is a skirt of 2 loops with a
// height of 9999 layers; without a wall, skirts stays 1 and skirt_height alone, 1 or 0, turns the
// skirt on or off.
bool S3rCaller::fillConfig(const QString& key, const SliceParam* param, bool rightUsed,
                           bool leftUsed, QString* value) {
    const SliceParam& p = *param;
    // Supports that come with the model (stlSupport) turn the program's own off, whatever support
    // says.
    if (key == "support_material") {
        *value = !p.stlSupport && p.support != 0 ? "1" : "0";
    } else if (key == "support_material_extruder" || key == "support_material_interface_extruder") {
        if (p.support == 0)
            return false;
        // The program's first extruder is the one in use when only one is (a left-only run
        // is sliced for it), and the right one when both are. Choice 1 keeps the supports and
        // the raft on the extruder of the models, which alone the start code heats.
        const bool leftOnly = leftUsed && !rightUsed;
        // The result is the program's extruder number, counted from 1. With both extruders in use,
        // choice 2 gives "1" and choice 3 gives "2"; in a left-only run the program's first
        // extruder is the left one, so choice 3 gives "1" and choice 2 gives "2".
        const bool oneUsed = leftUsed != rightUsed;
        if (p.support == 1)
            *value = oneUsed ? "1" : "2";
        else
            *value = (p.support == 3) == leftOnly ? "1" : "2";
    } else if (key == "raft_layers") {
        *value = p.raft != 0 ? "1" : "0";
    } else if (key == "skirts") {
        *value = p.wall != 0 ? "2" : "1";
    } else if (key == "skirt_height") {
        *value = p.wall != 0 ? "9999" : (p.skirt ? "1" : "0");
    } else if (key == "support_material_threshold") {
        *value = QString::number(static_cast<int>(p.overhangAngle));
    } else if (key == "layer_height") {
        *value = QString::number(p.layerHeight, 'f', 2);
    } else if (key == "first_layer_height") {
        *value = QString::number(p.firstLayerHeight, 'f', 2);
    } else if (key == "perimeters") {
        *value = QString::number(p.shells);
    } else if (key == "bottom_solid_layers" || key == "top_solid_layers") {
        *value = QString::number(std::max(p.shells, 3));
    } else if (key == "fill_density") {
        // The density is a percentage meant for 0.25 mm layers; thinner layers raise it and
        // thicker ones lower it. At 0.2 mm, 20 percent becomes sqrt(1.25) * 20 = 22.36, written as
        // the fraction 0.223607. The cap keeps the fraction at 0.99 or below.
        const double fill = std::min(std::sqrt(0.25 / p.layerHeight) * p.fillDensity, 99.0);
        *value = shortForm(fill * 0.01);
    } else if (key == "fill_pattern") {
        *value = p.fillPattern == 0 ? "line" : p.fillPattern == 1 ? "rectilinear" : "honeycomb";
    } else if (key == "perimeter_speed") {
        *value = shortForm(p.printSpeed * 0.6);
    } else if (key == "infill_speed" || key == "bridge_speed" || key == "gap_fill_speed") {
        *value = QString::number(p.printSpeed);
    } else if (key == "support_material_speed") {
        *value = QString::number(p.supportSpeed);
    } else if (key == "travel_speed") {
        *value = QString::number(p.travelSpeed);
    } else if (key == kCommentsKey) {
        // The comments name the supports' moves, which the conversion marks for the check.
        *value = "1";
    } else {
        return false;
    }
    return true;
}

// Without clearing the weight, the first line of the next run would be credited with the last
// stage of the previous one.
void S3rCaller::reset() {
    Caller::reset();
    m_lastWeight = 0.0f;
}

void S3rCaller::parseLine(const QByteArray& line) {
    if (line.isEmpty())
        return;
    const QString trimmed = QString::fromLocal8Bit(line).trimmed();
    // The export line goes on after its fixed text, so it is matched by its beginning; other lines
    // only lose their first three characters.
    const QString stage =
        trimmed.startsWith(QString("=> ") + kExportStage) ? QString(kExportStage) : trimmed.mid(3);
    // A line announces a stage that is just starting, so what is added here is the weight of the
    // stage before it. The export's 58 therefore counts only if another line follows; until then
    // progress gains at most 171/229.
    if (m_totalWeight > 0.0f)
        progress_ += m_lastWeight / m_totalWeight;
    std::lock_guard<std::mutex> lock(gStagesMutex);
    // Lines that name no stage get weight 0, which also keeps the previous stage from being added
    // twice.
    m_lastWeight = stages().value(stage, 0.0f);
}

} // namespace engine
