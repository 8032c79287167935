#pragma once

#include <QString>

// An interface language that the application offers.
struct Language {
    QString locale;     // locale name such as "en_US"
    QString nativeName; // the language's own name
};
