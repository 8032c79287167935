/*
 * Holds the interface texts, translated once and then served by number. The first use builds the
 * catalog: the constructor takes the language from the settings, installs one translator for the
 * program's texts and one for Qt's, and then stores a finished text for each row of the source
 * table. From then on a lookup is a plain array read, so a language change shows only in the next
 * run. The application object must exist before the first use, because the translators are
 * installed in it and owned by it.
 */
#include "appcore/MessageCatalog.h"

#include "appcore/AppPaths.h"
#include "appcore/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTranslator>

namespace {

// Entries 0 to 2 are fixed symbols; the rest are translated by context and source text.
const MessageCatalog::Source kSources[MessageCatalog::kCount] = {
    {nullptr, "\u2103"},                         // 0 degree Celsius
    {nullptr, "\u00a9"},                         // 1 copyright sign
    {nullptr, "\u00b0"},                         // 2 degree sign
    {"def", "About Ulmasquire"},                 // 3
    {"def", "Ulmasquire"},                       // 4
    {"def", "Connect Machine"},                  // 5
    {"def", "Check for Updates"},                // 6
    {"def", "Control Panel"},                    // 7
    {"def", "Error"},                            // 8
    {"def", "Set Extruder"},                     // 9
    {"def", "Information"},                      // 10
    {"def", "Machine Information"},              // 11
    {"def", "Set Position"},                     // 12
    {"def", "On Board Preferences"},             // 13
    {"def", "Preferences"},                      // 14
    {"def", "Set Rotation"},                     // 15
    {"def", "Set Dimensions"},                   // 16
    {"def", "Select a file for loading"},        // 17
    {"def", "Select a path for saving file"},    // 18
    {"def", "Print"},                            // 19
    {"def", "Update Firmware"},                  // 20
    {"def", "Set View"},                         // 21
    {"def", "Warning"},                          // 22
    {"def", "&File"},                            // 23
    {"def", "&Edit"},                            // 24
    {"def", "&Print"},                           // 25
    {"def", "&View"},                            // 26
    {"def", "&Tools"},                           // 27
    {"def", "&Help"},                            // 28
    {"def", "New Project"},                      // 29
    {"def", "Save Project"},                     // 30
    {"def", "Load File..."},                     // 31
    {"def", "Save As..."},                       // 32
    {"def", "Examples"},                         // 33
    {"def", "Recent Files"},                     // 34
    {"def", "Clear recent files"},               // 35
    {"def", "Quit"},                             // 36
    {"def", "Undo"},                             // 37
    {"def", "Redo"},                             // 38
    {"def", "Select All"},                       // 39
    {"def", "Duplicate"},                        // 40
    {"def", "Surface to Platform"},              // 41
    {"def", "Delete"},                           // 42
    {"def", "Supports"},                         // 43
    {"def", "Disconnect"},                       // 44
    {"def", "Print"},                            // 45
    {"def", "Machine Type"},                     // 46
    {"def", "Home View"},                        // 47
    {"def", "Top View"},                         // 48
    {"def", "Bottom View"},                      // 49
    {"def", "Left View"},                        // 50
    {"def", "Right View"},                       // 51
    {"def", "Front View"},                       // 52
    {"def", "Back View"},                        // 53
    {"def", "Show Model Outline"},               // 54
    {"def", "Show Steep Overhang"},              // 55
    {"def", "Help Contents"},                    // 56
    {"def", "Model Sharing"},                    // 57
    {"def", "&Homing"},                          // 58
    {"def", "Homing All"},                       // 59
    {"def", "Homing X"},                         // 60
    {"def", "Homing Y"},                         // 61
    {"def", "Homing Z"},                         // 62
    {"def", "Load"},                             // 63
    {"def", "View"},                             // 64
    {"def", "Move"},                             // 65
    {"def", "Rotate"},                           // 66
    {"def", "Scale"},                            // 67
    {"def", "Extruder"},                         // 68
    {"def", "Reset"},                            // 69
    {"def", "On Platform"},                      // 70
    {"def", "Center"},                           // 71
    {"def", "Inches->mm"},                       // 72
    {"def", "mm->Inches"},                       // 73
    {"def", "Maximun"},                          // 74
    {"def", "Use Right Extruder"},               // 75
    {"def", "Use Left Extruder"},                // 76
    {"def", "Abort"},                            // 77
    {"def", "Back"},                             // 78
    {"gcode", "Print"},                          // 79
    {"def", "Add"},                              // 80
    {"def", "Delete"},                           // 81
    {"def", "Modify"},                           // 82
    {"def", "Auto Supports"},                    // 83
    {"def", "Clear Supports"},                   // 84
    {"def", "Stop"},                             // 85
    {"def", "Center X"},                         // 86
    {"def", "Center Y"},                         // 87
    {"def", "Center Z"},                         // 88
    {"def", "Make current position zero"},       // 89
    {"def", "LED Color"},                        // 90
    {"def", "Turn on"},                          // 91
    {"def", "Turn off"},                         // 92
    {"motor", "Enable"},                         // 93
    {"motor", "Disable"},                        // 94
    {"roll", "Forward"},                         // 95
    {"roll", "Reverse"},                         // 96
    {"def", "Apply"},                            // 97
    {"def", "Save Configuration"},               // 98
    {"def", "Cancel"},                           // 99
    {"def", "Connect"},                          // 100
    {"def", "More Options >>"},                  // 101
    {"def", "Ok"},                               // 102
    {"def", "Rescan"},                           // 103
    {"def", "Restore Defaults"},                 // 104
    {"def", "Estimated Print Time"},             // 105
    {"def", "Estimated Material Right"},         // 106
    {"def", "Estimated Material Left"},          // 107
    {"def", "Hours"},                            // 108
    {"def", "Minutes"},                          // 109
    {"def", "Meters"},                           // 110
    {"def", "Machine Status"},                   // 111
    {"def", "Ready"},                            // 112
    {"def", "Busy"},                             // 113
    {"def", "Error"},                            // 114
    {"def", "Preheat"},                          // 115
    {"def", "Printing"},                         // 116
    {"def", "Paused"},                           // 117
    {"temp", "Extruder"},                        // 118
    {"temp", "Right Extruder"},                  // 119
    {"temp", "Left Extruder"},                   // 120
    {"temp", "Platform"},                        // 121
    {"def", "Print Progress"},                   // 122
    {"def", "Print Controls"},                   // 123
    {"def", "Pause"},                            // 124
    {"def", "Continue"},                         // 125
    {"def", "Abort"},                            // 126
    {"def", "Generating support structures..."}, // 127
    {"def", "Loading file"},                     // 128
    {"def", "Saving file"},                      // 129
    {"def", "Sending gcode..."},                 // 130
    {"def", "Sending firmware..."},              // 131
    {"def", "Slicing model..."},                 // 132
    {"def", "Connect Mode"},                     // 133
    {"def", "Select Machine"},                   // 134
    {"def", "IP Address (port)"},                // 135
    {"def", "I want to"},                        // 136
    {"def", "Preview"},                          // 137
    {"def", "Print When Slice Done"},            // 138
    {"def", "Slice Engine"},                     // 139
    {"def", "Material Type"},                    // 140
    {"def", "Material Right"},                   // 141
    {"def", "Material Left"},                    // 142
    {"def", "Supports"},                         // 143
    {"def", "Enable"},                           // 144
    {"def", "Disable"},                          // 145
    {"def", "Right Extruder"},                   // 146
    {"def", "Left Extruder"},                    // 147
    {"def", "Resolution"},                       // 148
    {"quality", "Low (Faster)"},                 // 149
    {"quality", "Standard"},                     // 150
    {"quality", "High (Slower)"},                // 151
    {"quality", "Hyper"},                        // 152
    {"def", "Raft"},                             // 153
    {"def", "Wall"},                             // 154
    {"def", "Skirt"},                            // 155
    {"def", "Use Editable Supports"},            // 156
    {"def", "Layers"},                           // 157
    {"def", "Layer Height"},                     // 158
    {"def", "First Layer Height"},               // 159
    {"def", "Number of Shells"},                 // 160
    {"def", "Infill"},                           // 161
    {"def", "Fill Density"},                     // 162
    {"def", "Fill Pattern"},                     // 163
    {"def", "Line"},                             // 164
    {"def", "Rectangle"},                        // 165
    {"def", "Hexagon"},                          // 166
    {"def", "Speed"},                            // 167
    {"def", "Print Speed"},                      // 168
    {"def", "Support Speed"},                    // 169
    {"def", "Travel Speed"},                     // 170
    {"def", "Temperature"},                      // 171
    {"def", "Platform"},                         // 172
    {"def", "Others"},                           // 173
    {"def", "Enable Cooling Fan"},               // 174
    {"def", "Auto"},                             // 175
    {"def", "Yes"},                              // 176
    {"def", "No"},                               // 177
    {"def", "Overhang Threshold"},               // 178
    {"def", "Exterior Support Only"},            // 179
    {"def", "Machine Name"},                     // 180
    {"def", "Firmware Version"},                 // 181
    {"def", "Serial Number"},                    // 182
    {"def", "Machine Size"},                     // 183
    {"def", "Extruder Count"},                   // 184
    {"def", "Jog Controls"},                     // 185
    {"def", "Jog Mode"},                         // 186
    {"def", "Continuous Jog"},                   // 187
    {"def", "X/Y Speed"},                        // 188
    {"def", "Z Speed"},                          // 189
    {"def", "Limit Switch"},                     // 190
    {"def", "X Maximum Switch"},                 // 191
    {"def", "Y Maximum Switch"},                 // 192
    {"def", "Z Minimum Switch"},                 // 193
    {"def", "Triggered"},                        // 194
    {"def", "Not Triggered"},                    // 195
    {"def", "Cooling Fan Controls"},             // 196
    {"def", "Stepper Motor Controls"},           // 197
    {"def", "Extruder Controls"},                // 198
    {"def", "Motor Speed (RPM)"},                // 199
    {"def", "Extrude Duration"},                 // 200
    {"def", "Motor Controls"},                   // 201
    {"def", "Temperature Controls"},             // 202
    {"temp", "Extruder Current"},                // 203
    {"temp", "Extruder Target"},                 // 204
    {"temp", "Right Current"},                   // 205
    {"temp", "Right Target"},                    // 206
    {"temp", "Left Current"},                    // 207
    {"temp", "Left Target"},                     // 208
    {"temp", "Platform Current"},                // 209
    {"temp", "Platform Target"},                 // 210
    {"def", "Temperature Plot"},                 // 211
    {"def", "When Extruder and Platform are both need to heat up, Extruder will NOT heat up until "
            "Platform reach the given temperature."},                         // 212
    {"def", "The Ulmasquire authors. All rights reserved."},                  // 213
    {"def", "Checking for Updates..."},                                       // 214
    {"def", "Check for Updates after start up"},                              // 215
    {"def", "Extruder Distance"},                                             // 216
    {"def", "Language"},                                                      // 217
    {"def", "Machine Name (32 Bytes)"},                                       // 218
    {"def", "No Models Selected, Select a Model to Edit It."},                // 219
    {"def", "Select Firmware"},                                               // 220
    {"def", "Uniform Scaling"},                                               // 221
    {"def", "Version"},                                                       // 222
    {"def", "Double click surface to touch build platform."},                 // 223
    {"def", "An error occurred while accessing the server."},                 // 224
    {"def", "Do you want to abort printing?"},                                // 225
    {"def", "Saving file task is in progress, do yout want to abort it?"},    // 226
    {"def", "Slice task is in progress, do yout want to abort it?"},          // 227
    {"def", "Print task is in progress, do yout want to abort it?"},          // 228
    {"def", "Do you want to disconnect machine?"},                            // 229
    {"def", "Auto Supports will delete current supports, sure to continue?"}, // 230
    {"def", "Upgrading firmware might interrupt the printer's task, ensure your printer is in an "
            "idle state."},                                                                  // 231
    {"def", "Network error!"},                                                               // 232
    {"def", "Connect failed!"},                                                              // 233
    {"def", "A new version of the firmware has been downloaded, you can upgrade it now."},   // 234
    {"def", "Firmware has been uploaded, reboot your printer to complete the update."},      // 235
    {"def", "Language has changed and takes effect the next time the software is started."}, // 236
    {"def", "Load file failed"},                                                             // 237
    {"def", "Machine is busy, pending..."},                                                  // 238
    {"def", "Find some errors with this model, do you want to delete it?"},                  // 239
    {"def", "This model is off the platform, do you want to put it on the platform?"},       // 240
    {"def", "Models are off the platform, do you want to continue slicing?"},                // 241
    {"def", "No firmware available."},                                                       // 242
    {"def", "No machine available."},                                                        // 243
    {"def", "File missing or can't find any application to open the pdf file."},             // 244
    {"def", "Out of memory!"},                                                               // 245
    {"def", "Model with supports can not be edited. Will you delete the supports to continue "
            "editing?"},                                                              // 246
    {"def", "Save changes to this file before closing?"},                             // 247
    {"def", "Save supports to this file now?"},                                       // 248
    {"def", "Save file failed"},                                                      // 249
    {"def", "There's nothing in scene, load a model and click Print again."},         // 250
    {"def", "Something went wrong during sending firmware!"},                         // 251
    {"def", "Something went wrong during sending gcode!"},                            // 252
    {"def", "Something went wrong during slicing!"},                                  // 253
    {"def", "You are running the latest version of Ulmasquire."},                     // 254
    {"def", "A new version of Ulmasquire is available, would you like to download?"}, // 255
    {"def", "Support structures generation finished."},                               // 256
    {"def", "Last task is in progress, pending..."},                                  // 257
    {"def", "Printer's TF card is out of space."},                                    // 258
    {"def", "Update firmware task is in progress, pending..."},                       // 259
    {"def", "Unknown error!"},                                                        // 260
    {"def", "Left Extruder is unsupported for selected type of machine."},            // 261
};

// The rows below this number have a null context and are not translated. It must equal the count
// of such rows at the head of kSources. Putting another symbol there would also shift the number
// of each later message, since a message is known only by its row.
const int kSymbols = 3;

// Loads one file into the translator and installs it only if that worked. A failed load leaves the
// translator uninstalled, so the same object can be tried with the next path. QTranslator::load
// also searches by itself: when the named file is missing, it tries shorter names cut at an
// underscore or a dot, so a request for qt_de_AT.qm may end in qt_de.qm.
bool loadAndInstall(QTranslator* translator, const QString& path) {
    return translator->load(path) && QCoreApplication::installTranslator(translator);
}

} // namespace

// Builds the catalog on the first call and returns the same one afterwards. Nothing that the
// constructor reaches, such as the settings or the paths, may call text() or instance(): that
// would enter the initialisation of this static again before it has ended, which the language
// leaves undefined.
MessageCatalog& MessageCatalog::instance() {
    // The object is created with new and not deleted here, so no destructor empties it at exit and
    // texts can still be read while other static objects are being destroyed.
    static MessageCatalog* catalog = new MessageCatalog;
    return *catalog;
}

// The number is used as an index without a check, so it must lie between 0 and kCount - 1. The
// text is returned by value; QString shares its data until a copy is changed, so this is cheap,
// and a caller can alter its copy without touching the catalog.
QString MessageCatalog::text(MsgId id) {
    return instance().entries_[id];
}

// Reads the constant table directly and does not go through instance(), so asking for a source
// text neither builds the catalog nor needs the application object. For the first three rows the
// context in the result is a null pointer, which a caller must expect before using it as a string.
MessageCatalog::Source MessageCatalog::source(MsgId id) {
    return kSources[id];
}

// The order matters: fill asks for each translation once and keeps the answer, so a translator
// installed after it would have no effect on the stored texts.
MessageCatalog::MessageCatalog() {
    loadTranslators();
    fill();
}

// Installs the program's own translation and the one for the texts that Qt itself shows. The two
// searches are independent and their results are not looked at: if one finds no file, the other
// still takes effect, and the texts without a translation stay as they are in the source.
void MessageCatalog::loadTranslators() {
    const QString language = AppSettings::generalSettings().language;
    // The first two characters are the language part of the locale name, so "de_AT" gives "de". A
    // shorter name such as "C" is kept whole.
    const QString code = language.left(2);
    const QString dataDir = AppPaths::path(DataDir);
    installTranslator(dataDir, QStringLiteral("Ulmasquire"), language, code);
    // Qt asks the translator installed last first, so this one is consulted before the program's
    // own. They do not get in each other's way as long as their contexts differ; the table above
    // uses "def", "gcode", "motor", "roll", "temp" and "quality".
    installTranslator(dataDir, QStringLiteral("qt"), language, code);
}

// Tries file names from the most exact to the loosest and stops at the first one that loads and
// installs. With the prefix "qt" and the language "de_AT" it asks for qt_de_AT.qm, then for
// qt_de_DE.qm, and last for any file matching qt_de*.qm. Returns the installed translator, or null
// when the search brought nothing usable.
QTranslator* MessageCatalog::installTranslator(const QString& dataDir, const QString& prefix,
                                               const QString& language, const QString& code) {
    // An installed translator has to stay alive for as long as texts are looked up in it. Having
    // the application object as its parent ensures that, so the caller need not keep or delete the
    // returned pointer.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QDir dir(dataDir);
    // The full locale name goes first, so that a regional translation is preferred to a general
    // one where both exist.
    bool installed =
        loadAndInstall(translator, dir.filePath(QStringLiteral("%1_%2.qm").arg(prefix, language)));
    // The second name repeats the language code in capitals as the country, which fits de_DE or
    // fr_FR. It does not fit every language: "ja" gives ja_JA, so a file named for ja_JP is left
    // to the pattern search below.
    if (!installed)
        installed = loadAndInstall(
            translator,
            dir.filePath(QStringLiteral("%1_%2_%3.qm").arg(prefix, code, code.toUpper())));
    // The pattern has no separator after the code, so it matches qt_de.qm as well as qt_de_CH.qm.
    if (!installed) {
        // Case-sensitive, or the "C" locale would pick "qt_ca.qm" (Catalan).
        const QStringList listed =
            dir.entryList(QStringList(QStringLiteral("%1_%2*.qm").arg(prefix, code)),
                          QDir::Files | QDir::CaseSensitive, QDir::NoSort);
        // The list is unsorted, so when several files match, the file system's order decides which
        // is tried first.
        for (const QString& name : listed) {
            // entryList returns bare file names, so the directory has to be put in front again
            // before loading.
            if (loadAndInstall(translator, dir.filePath(name))) {
                installed = true;
                break;
            }
        }
    }
    // A file may load and install and still contain no messages. Such a translator is treated like
    // a missing one: it is deleted and the caller gets null. This test stands after the search, so
    // no further file names are tried in that case.
    if (!installed || translator->isEmpty()) {
        delete translator; // also uninstalls it
        return nullptr;
    }
    return translator;
}

// Qt finds a translation by context and source text together. Rows 19 and 45 are both "Print" in
// "def" and so come out alike, while row 79 is "Print" in "gcode" and can be worded differently.
// Changing a context or a source text in the table therefore loses its translation until the
// translation files are changed to match.
void MessageCatalog::fill() {
    // The symbols have no context to look up. They are decoded from UTF-8 as they stand and are
    // the same in each language.
    for (int id = 0; id < kSymbols; ++id)
        entries_[id] = QString::fromUtf8(kSources[id].text);
    // kSources is declared with kCount rows: the compiler rejects more, but fills missing ones
    // with null pointers, so a message number added without its row would arrive here without a
    // source text. When no installed translator knows a text, translate returns the source text
    // itself, so a gap in the translation shows up as English and not as an empty label.
    for (int id = kSymbols; id < kCount; ++id)
        entries_[id] = QCoreApplication::translate(kSources[id].context, kSources[id].text);
}
