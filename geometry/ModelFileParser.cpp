/*
 * Ties a model source to the virtual read(): the source is opened and named first, then
 * readAndClose() runs read() and closes the input whether it returned success or failure.
 */
#include "geometry/ModelFileParser.h"

ModelFileParser::ModelFileParser(void* user) : user_(user) {}

int ModelFileParser::loadFromMemory(Mesh& mesh, const char* data, size_t size,
                                    ProgressCallback callback) {
    source_ = "memory";
    input_.openMemory(data, size);
    return readAndClose(mesh, callback);
}

bool ModelFileParser::openFile(const std::string& path) {
    source_ = path;
    return input_.openFile(path);
}

int ModelFileParser::readAndClose(Mesh& mesh, ProgressCallback callback) {
    const int result = read(mesh, callback);
    input_.close();
    return result;
}
