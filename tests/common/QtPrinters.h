#pragma once

#include <QString>
#include <ostream>

// Shows a QString in a failure message as its quoted text. It lives in the global namespace,
// beside QString, where the test framework's lookup finds it.
inline void PrintTo(const QString& s, std::ostream* out) {
    *out << '"' << s.toStdString() << '"';
}
