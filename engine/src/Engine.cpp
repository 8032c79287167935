/*
 * Holds what the slicing back-ends share: the model manager's lifetime, the request flags and the
 * loop that follows a running program. Other threads only set atomic flags; the waiting thread
 * acts on an abort.
 */
#include "engine/src/Engine.h"

#include "engine/src/Caller.h"
#include "interface/ManagerFactory.h"

namespace engine {

Engine::Engine() : Engine(0) {}

Engine::Engine(int type) : type_(type) {
    models_ = graph::ManagerFactory().createModelManager();
}

Engine::~Engine() {
    graph::ManagerFactory().destroyModelManager(models_);
}

int Engine::abort() {
    aborted_.store(true);
    return 0;
}

int Engine::pause() {
    paused_.store(true);
    return 0;
}

int Engine::resume() {
    paused_.store(false);
    return 0;
}

bool Engine::waitForCaller(Caller& caller, int from, int span) {
    for (;;) {
        if (isAborted()) {
            caller.kill();
            return false;
        }
        bool finished = false;
        const float p = caller.poll(&finished);
        // With from 1 and span 98, a progress of 0.5 reports 1 + 49 = 50.
        report(from + static_cast<int>(span * p));
        if (finished)
            return true;
    }
}

void Engine::createModelManager() {
    graph::ManagerFactory factory;
    // Created before the old one is destroyed, so models_ stays valid if creation throws.
    graph::ModelManager* fresh = factory.createModelManager();
    factory.destroyModelManager(models_);
    models_ = fresh;
}

} // namespace engine
