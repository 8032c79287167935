#pragma once

#include <QString>
#include <string>

// The byte string of a file name that the C file functions open: native separators in the
// local 8-bit file-name encoding.
std::string toNativePath(const QString& path);

// The text after the last '.', lower-cased; empty when there is no '.'.
std::string fileExtension(const std::string& path);
// The text before the last '/' (the whole path when there is none), lower-cased.
std::string folderPart(const std::string& path);
