#pragma once

#include <QString>

// The "general" group of the settings file.
struct GeneralSettings {
    QString language;            // locale name such as "en_US"; selects the translations
    bool autoCheckUpdate = true; // look for a newer version after start-up
};
