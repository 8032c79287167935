/*
 * Gives tests file paths and moves file contents as raw bytes, so what write stores readBytes
 * returns unchanged.
 */
#include "TestFiles.h"

#include <fstream>
#include <sstream>

TestDir::TestDir() = default;

std::string TestDir::path(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
}

std::string TestDir::write(const std::string& name, const std::string& bytes) const {
    const std::string full = path(name);
    std::ofstream out(full, std::ios::binary);
    // The explicit length keeps zero bytes inside the data.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string testDataPath(const std::string& name) {
    return std::string(ULM_TEST_DATA) + "/" + name;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    // An empty file inserts nothing and sets only the failbit of bytes, so str() still returns "".
    bytes << in.rdbuf();
    return bytes.str();
}
