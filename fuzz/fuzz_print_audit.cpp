// Feeds arbitrary bytes to the print check as a slicing program's G-code, line by line or
// through a real file, and judges them against two models on the plate, with or without a raft.
#include "printcheck/PrintAudit.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

PrintPart part(const char* model, int tool, float x0, float y0, float x1, float y1) {
    PrintPart p;
    p.model = model;
    p.tool = tool;
    p.minX = x0;
    p.minY = y0;
    p.maxX = x1;
    p.maxY = y1;
    p.top = 10.0f;
    p.volume = (x1 - x0) * (y1 - y0) * p.top;
    p.printableTop = p.top;
    return p;
}

PrintShape shapeFor(std::uint8_t pick) {
    PrintShape shape;
    shape.sizeX = 230.0f;
    shape.sizeY = 150.0f;
    shape.sizeZ = 140.0f;
    shape.parts = {part("right.stl", 0, -20, -20, 20, 20), part("left.stl", 1, 0, 0, 30, 30)};
    shape.span = shape.tallest = 10.0f;
    if ((pick & 2) != 0) {
        shape.raft = true;
        shape.raftLift = 1.0f;
        shape.raftSurface = 0.8f;
    }
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last byte picks the way in and the raft, so every input is tried once and cheaply.
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    const PrintShape shape = shapeFor(pick);
    const char* text = reinterpret_cast<const char*>(data);
    std::string error;
    if ((pick & 1) != 0) {
        const std::string path = "/tmp/fuzz_print_audit_" + std::to_string(getpid()) + ".gcode";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return 0;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        (void)PrintAudit::auditFile(QString::fromStdString(path), &shape, &error);
        std::remove(path.c_str());
        return 0;
    }
    PrintAudit audit(shape);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || text[i] == '\n') {
            audit.addLine(text + start, i - start);
            start = i + 1;
        }
    }
    if (audit.checkHeat(&error))
        (void)audit.checkShape(&error);
    return 0;
}
