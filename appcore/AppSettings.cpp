/*
 * Loads the remembered settings from an INI file into plain records and writes them back on
 * request. Construction opens the file, empties it when its version differs or it cannot be
 * parsed, then runs the four load methods, which check indexes and fill gaps from built-in
 * defaults. From then on callers read and change the public records directly; nothing reaches the
 * file until the matching save method copies a record into QSettings and calls sync(). Each load
 * and save opens and closes its own QSettings group, because an unclosed group would prefix every
 * later key.
 */
#include "appcore/AppSettings.h"

#include "appcore/AppPaths.h"
#include "appcore/BuiltinTables.h"
#include "appcore/PathUtil.h"
#include "geometry/PathUtil.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QtGlobal>

#include <algorithm>

namespace {

// value when it lies in [0, count), else fallback.
int indexOr(int value, int count, int fallback) {
    return value >= 0 && value < count ? value : fallback;
}

// Material 1 at quality 2 gives "single1_2". The numbers are positions in the built-in table, so
// reordering materials or qualities there would attach stored profiles to the wrong entries.
QString singleKey(int material, int quality) {
    return QStringLiteral("single%1_%2").arg(material).arg(quality);
}

// The pair number is a row of BuiltinTables::mixedMaterials, as computed by mixedIndex, and not a
// material index.
QString mixedKey(int pair, int quality) {
    return QStringLiteral("mixed%1_%2").arg(pair).arg(quality);
}

// Fills rows from the built-in materials, taking each stored profile that parses.
void loadProfiles(const QSettings& settings, const std::vector<Material>& builtin,
                  QString (*key)(int, int), std::vector<std::vector<MaterialProfile>>& rows) {
    // The shape of rows comes from the built-in table alone, never from the file: each built-in
    // profile has a slot, and stored keys beyond the table are not looked at.
    rows.assign(builtin.size(), {});
    for (size_t i = 0; i < builtin.size(); ++i) {
        rows[i].resize(builtin[i].profiles.size());
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const QString k = key(static_cast<int>(i), static_cast<int>(j));
            MaterialProfile& slot = rows[i][j];
            // When the key is missing or the text does not parse, the built-in profile overwrites
            // the whole slot, whatever fromString left in it.
            if (!settings.contains(k) || !slot.fromString(settings.value(k).toString()))
                slot = builtin[i].profiles[j];
        }
    }
}

// The settings file, unless something that is not a regular file stands at its path (a FIFO
// would block the read for ever): then none, so the defaults apply and nothing is saved.
QString usableSettingsFile(const QString& fileName) {
    const QFileInfo info(fileName);
    // A missing file is acceptable, since QSettings creates it at the first write. Both tests
    // follow symbolic links, so a link to a regular file is accepted too.
    if (!info.exists() || info.isFile())
        return fileName;
    qWarning("Settings: %s is not a regular file; the defaults are used and not saved",
             toNativePath(fileName).c_str());
    return QString();
}

} // namespace

AppSettings& AppSettings::instance() {
    // AppPaths::path runs first and so creates ConfigDir before the file in it is opened. The
    // object is never destroyed, hence no flush by the QSettings destructor can be counted on; the
    // save methods flush explicitly.
    static AppSettings* settings =
        new AppSettings(joinPath(AppPaths::path(ConfigDir), QStringLiteral("config")));
    return *settings;
}

QRect AppSettings::defaultWindowRect() {
    // Screens exist only under a QGuiApplication. With a plain QCoreApplication, or none at all,
    // the cast gives null and the result is the fixed rectangle (0, 0, 960, 720).
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return defaultWindowRect(screen ? screen->availableGeometry().size() : QSize(960, 720));
}

QRect AppSettings::defaultWindowRect(const QSize& available) {
    // Centres a window of at most 960 by 720. An area of 1920 by 1040 gives x = (1920 - 960) / 2 =
    // 480 and y = (1040 - 720) / 2 = 160; an area of 800 by 600 is filled completely from (0, 0).
    const int w = std::min(available.width(), 960);
    const int h = std::min(available.height(), 720);
    return QRect((available.width() - w) / 2, (available.height() - h) / 2, w, h);
}

// fileName_ keeps the name asked for even when usableSettingsFile rejects it, so messages can
// still name the file. The member version is declared before settings_ and already has its value
// when the body compares it.
AppSettings::AppSettings(const QString& fileName)
    : fileName_(fileName),
      settings_(std::make_unique<QSettings>(usableSettingsFile(fileName), QSettings::IniFormat)) {
    // QSettings writes through QSaveFile; this refuses its fallback of writing in place.
    settings_->setAtomicSyncRequired(true);
    // The file is read at the first access.
    const QString stored = settings_->value(QStringLiteral("version")).toString();
    const bool unreadable = settings_->status() == QSettings::FormatError;
    if (unreadable)
        qWarning("Settings: %s holds no readable settings; the defaults are used and it is "
                 "written anew",
                 toNativePath(fileName).c_str());
    // A new file takes this way too, because its stored version is an empty string. Emptying drops
    // all groups, so raising kVersion resets every user to the defaults.
    if (unreadable || stored != version) {
        settings_->clear();
        settings_->setValue(QStringLiteral("version"), version);
        settings_->sync();
    }
    // The status keeps the first error for good: read again what was written, so that a
    // later write is judged by itself.
    if (unreadable) {
        // The new object is built before the old one is released, so the sync above must already
        // have put the cleared content on disk. The atomic requirement belongs to the object and
        // has to be set again.
        settings_ = std::make_unique<QSettings>(usableSettingsFile(fileName), QSettings::IniFormat);
        settings_->setAtomicSyncRequired(true);
    }
    loadGeneral();
    loadHistory();
    loadMaterial();
    loadSlice();
}

void AppSettings::loadGeneral() {
    // Qt writes the group "general" as the section "[%General]", which the next process reads
    // back as the group "General"; until then this process holds it under "general".
    const auto value = [this](const QString& key, const QVariant& fallback) {
        return settings_->value(QStringLiteral("General/") + key,
                                settings_->value(QStringLiteral("general/") + key, fallback));
    };
    general.language = value(QStringLiteral("language"), QLocale::system().name()).toString();
    general.autoCheckUpdate = value(QStringLiteral("autoCheckUpdate"), true).toBool();
}

void AppSettings::loadHistory() {
    settings_->beginGroup(QStringLiteral("history"));
    // The default arguments here are evaluated even when a value is stored. Asking for
    // DocumentsDir therefore builds the process-wide AppPaths table, with its folders, whatever
    // file name this object was given.
    history.windowRect =
        settings_->value(QStringLiteral("windowRect"), defaultWindowRect()).toRect();
    history.loadFileDir =
        settings_->value(QStringLiteral("loadFileDir"), AppPaths::path(DocumentsDir)).toString();
    history.recentFile = settings_->value(QStringLiteral("recentFile")).toStringList();
    // Valid modes are 0 and 1. A stored 2 or -1 falls back to 0, and so does text that is no
    // number, as toInt then returns 0.
    history.connectMode = indexOr(settings_->value(QStringLiteral("connectMode"), 0).toInt(), 2, 0);
    history.connectUsb =
        settings_->value(QStringLiteral("connectUsb"), QStringLiteral("Lumbrit 3D Printer"))
            .toString();
    history.connectIpPort =
        settings_->value(QStringLiteral("connectIpPort"), QStringLiteral("10.10.100.254:8899"))
            .toString();
    // The bound is the table's size at this moment; a machine type added later does not bring back
    // an index already replaced by 0.
    history.machineId = indexOr(settings_->value(QStringLiteral("machineId"), 0).toInt(),
                                static_cast<int>(BuiltinTables::machineTypes().size()), 0);
    settings_->endGroup();
}

void AppSettings::loadMaterial() {
    settings_->beginGroup(QStringLiteral("material"));
    // The group stays open during both calls because the key functions return bare names:
    // "single0_1" is looked up as "material/single0_1".
    loadProfiles(*settings_, BuiltinTables::materials(), singleKey, material.single);
    loadProfiles(*settings_, BuiltinTables::mixedMaterials(), mixedKey, material.mixed);
    settings_->endGroup();
}

void AppSettings::loadSlice() {
    const int materials = static_cast<int>(BuiltinTables::materials().size());
    // A default-constructed record supplies the fallback both for missing keys and for indexes out
    // of range, so the defaults are kept in one place, SliceSettings.
    const SliceSettings d;
    auto readInt = [this](const char* key, int fallback) {
        return settings_->value(QLatin1String(key), fallback).toInt();
    };
    auto readBool = [this](const char* key, bool fallback) {
        return settings_->value(QLatin1String(key), fallback).toBool();
    };
    settings_->beginGroup(QStringLiteral("slice"));
    slice.previewAfterSlice = readBool("previewAfterSlice", d.previewAfterSlice);
    slice.printAfterSlice = readBool("printAfterSlice", d.printAfterSlice);
    slice.engine = indexOr(readInt("engine", d.engine), 3, d.engine);
    slice.materialR = indexOr(readInt("materialR", d.materialR), materials, d.materialR);
    slice.materialL = indexOr(readInt("materialL", d.materialL), materials, d.materialL);
    slice.support = indexOr(readInt("support", d.support), 4, d.support);
    slice.raft = indexOr(readInt("raft", d.raft), 4, d.raft);
    slice.solution = indexOr(readInt("solution", d.solution), 4, d.solution);
    slice.wall = readBool("wall", d.wall);
    slice.skirt = readBool("skirt", d.skirt);
    slice.stlSupport = readBool("stlSupport", d.stlSupport);
    slice.fan = indexOr(readInt("fan", d.fan), 3, d.fan);
    slice.overhangAngle = readInt("overhangAngle", d.overhangAngle);
    slice.exteriorSupport = readBool("exteriorSupport", d.exteriorSupport);
    settings_->endGroup();
}

bool AppSettings::saveGeneral() {
    // The lower-case name is the second one that loadGeneral tries; changing it here needs the
    // same change there.
    settings_->beginGroup(QStringLiteral("general"));
    settings_->setValue(QStringLiteral("language"), general.language);
    settings_->setValue(QStringLiteral("autoCheckUpdate"), general.autoCheckUpdate);
    settings_->endGroup();
    return sync();
}

bool AppSettings::saveHistory() {
    settings_->beginGroup(QStringLiteral("history"));
    settings_->setValue(QStringLiteral("windowRect"), history.windowRect);
    settings_->setValue(QStringLiteral("loadFileDir"), history.loadFileDir);
    settings_->setValue(QStringLiteral("recentFile"), history.recentFile);
    settings_->setValue(QStringLiteral("connectMode"), history.connectMode);
    settings_->setValue(QStringLiteral("connectUsb"), history.connectUsb);
    settings_->setValue(QStringLiteral("connectIpPort"), history.connectIpPort);
    settings_->setValue(QStringLiteral("machineId"), history.machineId);
    settings_->endGroup();
    return sync();
}

bool AppSettings::saveSlice() {
    settings_->beginGroup(QStringLiteral("slice"));
    settings_->setValue(QStringLiteral("previewAfterSlice"), slice.previewAfterSlice);
    settings_->setValue(QStringLiteral("printAfterSlice"), slice.printAfterSlice);
    settings_->setValue(QStringLiteral("engine"), slice.engine);
    settings_->setValue(QStringLiteral("materialR"), slice.materialR);
    settings_->setValue(QStringLiteral("materialL"), slice.materialL);
    settings_->setValue(QStringLiteral("support"), slice.support);
    settings_->setValue(QStringLiteral("raft"), slice.raft);
    settings_->setValue(QStringLiteral("solution"), slice.solution);
    settings_->setValue(QStringLiteral("wall"), slice.wall);
    settings_->setValue(QStringLiteral("skirt"), slice.skirt);
    settings_->setValue(QStringLiteral("stlSupport"), slice.stlSupport);
    settings_->setValue(QStringLiteral("fan"), slice.fan);
    settings_->setValue(QStringLiteral("overhangAngle"), slice.overhangAngle);
    settings_->setValue(QStringLiteral("exteriorSupport"), slice.exteriorSupport);
    settings_->endGroup();
    return sync();
}

bool AppSettings::saveMaterial(int materialR, int materialL, int quality) {
    settings_->beginGroup(QStringLiteral("material"));
    // The three numbers index vectors unchecked, so the caller must pass valid ones. A pair has
    // only as many qualities as the material with fewer: PLA alone has four, PLA with ABS three,
    // so quality 3 is valid only in the first branch.
    if (materialR == materialL) {
        settings_->setValue(singleKey(materialR, quality),
                            material.single[materialR][quality].toString());
    } else {
        // mixedIndex ignores the order of its arguments. ABS (0) right with PLA (1) left and the
        // reverse both write "mixed0_" plus the quality, so swapping sides shares one profile.
        const int pair = BuiltinTables::mixedIndex(materialR, materialL);
        settings_->setValue(mixedKey(pair, quality), material.mixed[pair][quality].toString());
    }
    settings_->endGroup();
    // Flushed at once: the deferred write waits for an event loop that may already be over.
    return sync();
}

bool AppSettings::sync() {
    settings_->sync();
    // QSettings::sync returns nothing, so the outcome is read from the status. Besides AccessError
    // the remaining failure is FormatError, which the second text describes.
    if (settings_->status() == QSettings::NoError)
        return true;
    qWarning("Cannot write the settings file %s: %s", toNativePath(fileName_).c_str(),
             settings_->status() == QSettings::AccessError
                 ? "not writable"
                 : "it holds no readable settings and could not be written anew");
    return false;
}
