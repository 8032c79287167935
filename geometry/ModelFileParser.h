#pragma once

#include "geometry/ModelFileIo.h"
#include "geometry/Progress.h"

#include <cstddef>
#include <string>

class Mesh;

// What the model-file parsers share: the caller's pointer for progress callbacks, and the
// input they read whole into a Mesh, from a file or from memory, with its name for messages.
class ModelFileParser {
public:
    // Reads the bytes held in memory into mesh; 0 done, -1 failed.
    int loadFromMemory(Mesh& mesh, const char* data, size_t size, ProgressCallback callback);

protected:
    explicit ModelFileParser(void* user);
    ~ModelFileParser() = default;

    // Opens the file as the input, named by its path; on failure input_.error() tells why.
    bool openFile(const std::string& path);
    // Reads the open input into mesh, then closes it.
    int readAndClose(Mesh& mesh, ProgressCallback callback);

    void* user_;
    ModelInput input_;
    // The input's name, for messages.
    std::string source_;

private:
    virtual int read(Mesh& mesh, ProgressCallback callback) = 0;
};
