#include "geometry/PathUtil.h"

#include "geometry/TextUtil.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

std::string toNativePath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(QDir::toNativeSeparators(path));
    // Up to the first zero byte, as the C file functions will read it.
    return std::string(bytes.constData());
}

std::string fileExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    return toLowerCase(path.substr(dot + 1));
}

std::string folderPart(const std::string& path) {
    return toLowerCase(path.substr(0, path.rfind('/')));
}
