#pragma once

// The second, empty base of a manager class T (next to QObject or QThread) through which the
// manager's one object is reached from anywhere: class GraphMgr : public QObject, public
// Singleton<GraphMgr>. T's default constructor must be reachable from here.
template <class T> class Singleton {
public:
    // The one object of T, made with plain new at the first call and never deleted. The
    // pointer is stored only after T's constructor has completed; a constructor that throws
    // (std::bad_alloc included) leaves it null, and the next call tries again. Takes no lock:
    // the first call must come from one thread before any other thread may ask.
    static T* instance() {
        if (!object_)
            object_ = new T;
        return object_;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    // Constant-initialised, so it is null before any static object's constructor asks.
    inline static T* object_ = nullptr;
};
