#pragma once

#include "ui/kit/ConfigDlg.h"
#include "ui/slicing/SliceCfgWgt.h"

#include <QString>

class TaskBase;
class TaskLoadFile;
class TaskSlice;
class TaskStartPrint;
struct SliceParam;

// The dialog behind Print: the slice settings, the checks before slicing, the output file and
// the slicing job, then what the user chose under "I want to": the result loaded into the
// G-code preview, printed on the connected printer, or both (the print once the preview has
// loaded). User interface thread only.
class SliceDlg : public ConfigDlg {
    Q_OBJECT

public:
    explicit SliceDlg(QWidget* parent = nullptr);
    ~SliceDlg() override;

    // The long-lived jobs that only this dialog posts, made at program start.
    static TaskSlice* sliceTask();
    static TaskLoadFile* previewTask();
    static TaskStartPrint* printTask();

    SliceCfgWgt* cfgWidget() { return &cfgWgt; }
    QPushButton* okButton() const { return okBtn; }
    QPushButton* cancelButton() const { return cancelBtn; }
    QPushButton* saveButton() const { return saveBtn; }
    // Whether a request of this dialog is under way with its follow-up still to come.
    bool isPending() const { return pending; }
    // The output file of the last request.
    const QString& outputPath() const { return outPath; }

public slots:
    // Refuses to open with an empty scene or while a job runs; otherwise refills the panel
    // from the settings and shows the dialog modally.
    int exec() override;
    void onAdjustSize();
    void onApply();
    void onConfigChanged();
    void onOk();
    void onTaskAborted(TaskBase* task);
    void onTaskFinished(TaskBase* task);

private:
    // Asks for the output file into outPath; false when the user gave none.
    bool getOutputPath();
    void fillParam(SliceParam& param);
    // Posts job; a refusal (another job was posted since the busy check) drops the request's
    // follow-up and tells the user. False when refused.
    bool post(TaskBase* job);
    // The print of outPath once the slicing or the preview has ended.
    void startPrint();

    bool pending = false;
    QString outPath;
    SliceCfgWgt cfgWgt;
};
