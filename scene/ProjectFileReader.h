#pragma once

#include "geometry/ModelFileIo.h"
#include "scene/ProjectFileFormat.h"

#include <string>

// Reads a project file in two steps. read() takes the whole file into plain records and
// checks every count, index, parent link, float and support dimension against the bytes
// there are, so that no allocation follows an unchecked count. buildModels() then turns the
// checked records into new models with their support trees; it is the only step that touches
// the process-wide support dimensions, and it puts them back when it fails.
class ProjectFileReader {
public:
    enum class Result { Done, UnknownVersion, Corrupt };

    ProjectFileReader(ModelInput& input, ProgressCallback callback, void* user);

    // Fills data; on Corrupt error() tells what is wrong and where.
    Result read(projectfile::ProjectData* data);
    const std::string& error() const { return error_; }
    // Reports the final 100 of a successful read.
    void finish() { progress_.done(); }

private:
    void readExact(void* dst, size_t n, const char* what);
    uint64_t remaining() const { return input_.size() - position_; }
    // Fails unless count records of size bytes fit in the rest of the file.
    void requireRoom(uint64_t count, uint64_t size, const char* what);
    void readModelRecord(size_t index, projectfile::ModelRecord* record, int version);
    void readMesh(projectfile::ModelRecord* record, uint32_t vertexCount, uint32_t indexCount);
    void readNodes(projectfile::ModelRecord* record);
    void readColumns(projectfile::ModelRecord* record);

    ModelInput& input_;
    projectfile::ProgressMeter progress_;
    uint64_t position_ = 0;
    std::string error_;
    // The vertex and index counts of the table, kept until the model's data is read.
    std::vector<std::pair<uint32_t, uint32_t>> counts_;
};
