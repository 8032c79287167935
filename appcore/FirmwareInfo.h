#pragma once

#include <QString>
#include <QStringList>

// One firmware file on disk, shipped or downloaded; copied by value.
struct FirmwareFile {
    QString machineType;  // the machine type's name, as in BuiltinTables::machineTypes
    QString firmwarePath; // absolute path of the ".bin" file
    QString introPath;    // its introduction text, beside it
};

// One section of the firmware information document that the update service publishes.
struct FirmwareInfo {
    QString machineType;
    QString sha1; // the firmware file's SHA-1 digest in hexadecimal, either case
    QString firmwareUrl;
    QStringList introUrls;
};

// The only version of the document understood, and the suffix of the download folder's name.
inline QString firmwareMagic() {
    return QStringLiteral("2.00");
}
