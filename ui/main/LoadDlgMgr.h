#pragma once

#include "appcore/Singleton.h"
#include "scene/interface/Handles.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>

class TaskLoadFile;

// The one controller through which the windows load and save files: which files the current
// interface mode may load, the open and save dialogs, the busy refusal, the long-lived load
// and save jobs, the question before a modified project is replaced, and the two questions
// after every loaded model. Made on first use on the user interface thread.
class LoadDlgMgr : public QObject, public Singleton<LoadDlgMgr> {
    Q_OBJECT

public:
    LoadDlgMgr();

    // The long-lived load job that the controller posts, made at program start.
    static TaskLoadFile* loadTask();

    // The names of files that may be loaded now, in order: in model editing any number of
    // model files or exactly one project, G-code or printer file; in G-code preview exactly
    // one G-code or printer file; nothing in support editing and surface picking.
    QStringList loadableFiles(const QStringList& files);
    // True when the caller may replace or close the project: nothing to save, saved, or the
    // user chose not to save. False when the user cancelled, or the save failed or could not
    // be posted; it waits only for a save that was posted.
    bool askSaveChanges();
    // The save dialog; the chosen name with a suffix, or empty when cancelled. A name whose
    // lower-case suffix is not allowed gets the first pattern's suffix of the chosen filter.
    QString getSavePath(const QStringList& suffixes, const QString& filter);

signals:
    // A file sent to loading (the recent-files menu records it).
    void fileLoaded(const QString& file);

public slots:
    // The open dialog; a chosen name that the current mode cannot load is dropped.
    void loadFile();
    void loadFile(const QString& file);
    // Posts the names as given (callers filter them with loadableFiles first).
    void loadFile(const QStringList& files);
    void saveFileAs();
    // False when the user cancelled the path or the save could not be posted.
    bool saveProj();
    // Asks about every loaded model in turn, once no job uses the scene (the edits that the
    // answers ask for would be refused before): a model loaded while a question is open waits
    // until the earlier questions are answered.
    void onModelLoaded(graph::MeshId* id);
    void onSaveProjErrored();

private:
    void askPending();
    void askAboutModel(graph::MeshId* id);

    bool saveResult_ = false;
    std::deque<graph::MeshId*> unasked_;
    bool asking_ = false;
};
