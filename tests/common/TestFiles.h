#pragma once

#include <QTemporaryDir>
#include <string>

// A temporary folder for one test, removed with it.
class TestDir {
public:
    TestDir();
    // Full path of a file name inside the folder.
    std::string path(const std::string& name) const;
    // Writes the bytes to the named file and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    QTemporaryDir dir_;
};

// The whole content of a file, empty when it cannot be read.
std::string readBytes(const std::string& path);

// Path of a file shipped in tests/data.
std::string testDataPath(const std::string& name);
