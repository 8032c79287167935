#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SliceMoreTab;
struct SliceParam;

// The settings panel of the slicing dialog: what to do after slicing (preview, print), the
// slicing program, the material of each extruder, supports, raft, resolution, wall, skirt,
// editable supports, and the advanced tabs behind "More Options >>". It loads itself from and
// saves itself to the settings group "slice", keeps its rows consistent with one another and
// with the scene, and fills its part of the slicing request.
class SliceCfgWgt : public QWidget {
    Q_OBJECT

public:
    SliceCfgWgt();
    ~SliceCfgWgt() override;

    // Fills the panel from the settings; true only when the stored "Print When Slice Done"
    // had to be cleared because no printer is connected (the panel then differs from the
    // settings).
    bool loadSettings();
    // Writes the panel into the group "slice" and the shown material profile, and saves both.
    void saveSettings();
    // The engine, materials, supports, raft, wall, skirt, editable supports and every print
    // value of the request.
    void fillParam(SliceParam& param);
    // False when the left extruder is in use but the current machine type has none.
    bool checkLeftExtruder();
    // The two choices under "I want to".
    bool previewChecked() const;
    bool printChecked() const;

signals:
    // A value that can be saved has changed.
    void configChanged();
    // Rows appeared or disappeared; the dialog adjusts its size.
    void sizeChanged();

public slots:
    void onEngineChanged();
    void onLoadDefault();
    void onMaterialChanged();
    void onPrintChanged();
    void onRaftChanged();
    void onShowMore(bool show);
    void onSolutionChanged(bool checked);
    void onSupportChanged();
    void onWallChanged();
    void onStlSupportChanged();

private:
    // The material index of the right and of the left extruder when the slicing will use it
    // (a model on it, or the supports or raft printed with it), else -1.
    void usedExtruders(int* right, int* left);
    // Refills the support items the machine and engine offer and selects value (-1: the one
    // selected now) when an item carries it, else "Disable".
    void fillSupportCombo(int value);
    // The same for the raft row, which Slic3r hides.
    void fillRaftCombo(int value);
    void updateMaterialRows();
    void updateWall();
    void updateSkirt();
    void updateStlSupport();
    // Hides Hyper unless every material in use has a Hyper profile; Standard replaces it.
    void updateHyper();
    // Hyper, the temperature rows and the profile of the advanced tabs after the extruders in
    // use may have changed.
    void updateExtruderRows();
    bool hasLeftExtruder() const;
    int engine() const;
    int supportValue() const;
    int raftValue() const;
    int solution() const;
    // Rows appeared or disappeared.
    void resized();

    QCheckBox* previewBox;
    QCheckBox* printBox;
    QComboBox* engineCombo;
    QLabel* materialLLabel;
    QComboBox* materialLCombo;
    QLabel* materialRLabel;
    QComboBox* materialRCombo;
    QComboBox* supportCombo;
    QLabel* raftLabel;
    QComboBox* raftCombo;
    QRadioButton* solutionBtns[4];
    QButtonGroup* solutionGroup;
    QCheckBox* wallBox;
    QCheckBox* skirtBox;
    QCheckBox* stlSupportBox;
    QPushButton* moreBtn;
    SliceMoreTab* moreTab;
    QPushButton* defaultBtn;
    // False until the first loadSettings has filled the dependent rows.
    bool initialised = false;
};
