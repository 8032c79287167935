#pragma once

// What the 3D view's mouse handling asks of the scene front, the job thread and the interface
// state. This base forwards every call to GraphMgr, TaskMgr and UiStateMgr; a test puts a
// recording subclass in its place. Positions are window points (y upwards).
class SceneInput {
public:
    virtual ~SceneInput();

    virtual int uiMode();
    virtual int modelEditMode();
    virtual int supportEditMode();
    virtual bool isBusy();

    virtual void setPickFlags(int flags);
    virtual bool pickAt(int x, int y, bool hover);
    virtual void unpickAll();
    virtual int pickedModelCount();
    virtual void pickSurface(int x, int y);
    virtual void snapSurface(int x, int y);

    virtual void beginDrag(int x, int y);
    virtual void dragTo(int x, int y, bool shiftOnly);
    virtual void endDrag();

    virtual void panView(int x, int y, int previousX, int previousY);
    virtual void rotateViewX(float angle);
    virtual void rotateViewY(float angle);
    virtual void zoomAt(int x, int y, float factor);

    virtual bool beginSupport(int x, int y);
    virtual void dragSupport(int x, int y);
    virtual void endSupport(int x, int y);
    virtual void removeSupport(int x, int y);
};
