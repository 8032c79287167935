#pragma once

// The one limit of every wait for a state that must come: a window, a signal, a file, a
// printer's reply. A wait returns as soon as its state is there, so the limit costs nothing
// when all is well; it is long enough that only a test or tool that is really stuck reaches
// it, however busy the machine is.
constexpr int kStuckMs = 180000;
