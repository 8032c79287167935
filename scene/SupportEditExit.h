#pragma once

#include <functional>

// What must be forgotten when the scene leaves support editing but belongs to a layer above
// the scene (the support generator's cached slices). That layer registers its handler here
// when it creates the state, so the scene never reaches up to it.
class SupportEditExit {
public:
    static void setHandler(std::function<void()> handler);
    // Runs the handler, if one is registered.
    static void notify();
};
