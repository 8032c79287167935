#pragma once

#include <QTabWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
struct MaterialProfile;
struct SliceParam;
struct SliceSettings;

// The advanced slice settings behind "More Options >>": the print values of the materials in
// use at the chosen quality (layers, infill, speeds, temperatures) and a few options (cooling
// fan, overhang threshold, exterior support). The values come from, and are saved into, the
// settings' material profiles: the single profile of one material, or the merged one of a
// pair. "right" and "left" are the material indexes of the extruders in use, -1 for an
// extruder not in use; quality is 0 Low, 1 Standard, 2 High, 3 Hyper.
// The number boxes read and write numbers as the rest of the program does (a point, no group
// separators), whatever the default locale.
class SliceMoreTab : public QTabWidget {
    Q_OBJECT

public:
    // The engine items' data, as the settings store them.
    enum EngineItem { Slic3rItem = 0, SkeinforgeItem = 1, ZkslicerItem = 2 };

    explicit SliceMoreTab(QWidget* parent = nullptr);
    ~SliceMoreTab() override;

    // Shows the rows the engine (0 Slic3r, 1 Skeinforge, 2 zkslicer) offers and refills the
    // fill pattern combo, keeping the chosen pattern by its value.
    void fillPatternCombo(int engine);
    // Shows and enables each temperature row exactly when its extruder is in use.
    void showTemperatures(int right, int left);
    // Shows the settings profile of the materials at quality (Standard when the list has no
    // such quality), unless it is the one already shown.
    void loadProfile(int right, int left, int quality);
    // Fills the tab from the settings group "slice" and the settings profiles.
    void loadSettings(int right, int left);
    // Writes the options into group and the boxes into the profile they were loaded from,
    // then saves that profile.
    void saveSettings(SliceSettings& group, int quality, int right, int left);
    // Restore Defaults: the options' defaults and the built-in profile of the materials at
    // quality; the settings profile itself changes only at the next save.
    void loadDefaults(int quality, int right, int left);
    // The print values of the request; the material fields must already be set.
    void fillParam(SliceParam& param) const;

signals:
    void configChanged();

private:
    // Where a settings profile lies: a row of the single or of the merged profiles, and the
    // material pair AppSettings::saveMaterial takes for it.
    struct ProfileKey {
        bool mixed = false;
        int row = -1;
        int materialR = -1;
        int materialL = -1;
        int quality = -1;
    };

    // The profile rows for the materials in use; false when no extruder is in use.
    static bool chooseProfile(int right, int left, ProfileKey* key);
    // The box values, fill pattern and temperatures of p, the temperatures mapped onto the
    // extruders in use.
    void applyProfile(const MaterialProfile& p, int right, int left);
    // Selects the pattern item of pattern_, or the nearest pattern the engine offers.
    void selectPattern();
    // The item data of the pattern combo's selection, -1 for none.
    int shownPattern() const;

    QDoubleSpinBox* layerHeightSpin;
    QLabel* firstLayerLabel;
    QDoubleSpinBox* firstLayerSpin;
    QDoubleSpinBox* shellsSpin;
    QDoubleSpinBox* fillDensitySpin;
    QComboBox* patternCombo;
    QDoubleSpinBox* printSpeedSpin;
    QLabel* supportSpeedLabel;
    QDoubleSpinBox* supportSpeedSpin;
    QDoubleSpinBox* travelSpeedSpin;
    QLabel* rightTempLabel;
    QDoubleSpinBox* rightTempSpin;
    QLabel* leftTempLabel;
    QDoubleSpinBox* leftTempSpin;
    QDoubleSpinBox* platformTempSpin;
    QComboBox* fanCombo;
    QLabel* overhangLabel;
    QDoubleSpinBox* overhangSpin;
    QLabel* exteriorLabel;
    QCheckBox* exteriorBox;
    // The settings profile the boxes show; not owned (it lives in AppSettings' material
    // group), null until the first loadProfile.
    MaterialProfile* currentProfile = nullptr;
    ProfileKey currentKey;
    // The fill pattern the user or the profile chose. The combo shows it when the engine
    // offers it; otherwise it shows a stand-in that is sent with the request but never saved.
    int pattern_ = -1;
};
