#pragma once

#include "engine/SliceParam.h"
#include "printcheck/PrintAudit.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QFile;
class QTextStream;

// Turns the Skeinforge programs' G-code into the requested output, a ".gx" printer file (the
// suffix in any case) or plain G-code. One extruder: the program's moves between the
// printer's start and end code. Two extruders: the raft program's moves up to the end of its
// raft (or skirt), then the two extruder programs' layers interleaved by height with a tool
// change between them, each extruder's filament position kept continuous. The programs' marks
// around their supports' moves, "(<supportMoves>)" and "(</supportMoves>)", become PrintLayers'
// role lines; a run is closed at the end of its layer and of what is copied of a program, so
// that none is open at a tool change, another program's layer or the end code.
//
// The output is assembled in a body file (bodyPath, or the output's path with ".body") and
// then written whole; it appears only complete. A program output that is missing or holds no
// move fails the conversion, so start and end code alone never pass for a print.
class SkfConverter {
public:
    // One extruder: isRight tells which. False, with error() naming the file and the cause,
    // when the output was not written.
    bool convertStartEnd(const QString& outPath, const QString& gcodePath, const SliceParam* param,
                         bool isRight, const QString& thumb0Path, const QString& thumb1Path);
    bool convertStartEndDual(const QString& outPath, const QString& rightGcode,
                             const QString& leftGcode, const QString& raftGcode,
                             const SliceParam* param, const QString& thumb0Path,
                             const QString& thumb1Path);

    static QString startCode(const SliceParam* param, bool right, bool left);
    // zOrigin: where the moves left the Z coordinate's zero, mm above the plate.
    static QString endCode(const SliceParam* param, bool right, bool left, double zOrigin = 0.0);
    // The moves of the raft program up to its raft end (raft on) or skirt end, a prime back to
    // the farthest filament position they reached, then the height and filament resets: E0 is
    // declared with the filament primed, as the extruder programs start. Returns the number of
    // moves copied.
    long copyRaft(QFile& out, const QString& raftGcode, const SliceParam* param);
    // Returns the number of moves written of each program.
    void mergeLayers(QFile& out, const QString& rightGcode, const QString& leftGcode,
                     long* rightMoves, long* leftMoves);
    // One layer of an extruder program's output.
    struct Layer {
        QString lines;     // without comments, every Z word lifted, with role lines
        float e = 0.0f;    // the last E value, or the one before the layer when it has none
        float z = 0.0f;    // the last Z value, likewise
        bool lays = false; // a move across the plate pushes filament
    };
    // Reads the next layer into layer, its Z words lift mm higher; moves counts its lines. The
    // lines are empty at the end of the file.
    static void readLayer(QTextStream& in, float lift, Layer* layer, long* moves = nullptr);
    // The lines of a tool change: retract the leaving extruder 5 mm, change, declare the
    // arriving one 5 mm behind its last position and prime it back. An arriving extruder that
    // has not printed yet was never retracted: it is declared at its last position, unprimed.
    static QString resetExtrusion(bool toRight, float oldE, float newE, bool retracted = true);
    // The value of the letter's word in line (before any ";"); false when absent or not a
    // number.
    static bool wordValue(const QString& line, const QString& letter, float* value);
    // Appends the whole file; returns the bytes written (0 for an empty path).
    static qint64 appendFile(QFile& out, const QString& path);

    void setBodyPath(const QString& path) { bodyPath_ = path; }
    const std::string& error() const { return error_; }
    // The failure in the user's words: the print check's fault without the files, or error().
    const std::string& cause() const { return cause_.empty() ? error_ : cause_; }
    // The heights the models promise: an output whose layers do not fit them is refused.
    void setShape(const PrintShape& shape) { shape_ = shape; }
    // How far each extruder's program's layers are lifted in the merge, mm: each program lays
    // its models onto the plate, and a model that rests on the other extruder's prints on it.
    void setLifts(float right, float left) {
        rightLift_ = right;
        leftLift_ = left;
    }

private:
    // Writes the start code, what moves writes and the end code to the body file, then the
    // output from it; on a failure prints "Error In <what>!" and keeps its message.
    bool assemble(const QString& outPath, const char* what,
                  const std::function<void(QFile& out)>& moves, const SliceParam* param, bool right,
                  bool left, const QString& thumb0Path, const QString& thumb1Path,
                  std::uint16_t flags);
    bool finish(const QString& outPath, const QString& body, const SliceParam* param,
                const QString& thumb0Path, const QString& thumb1Path, std::uint16_t flags);
    QString bodyFor(const QString& outPath) const;

    QString bodyPath_;
    std::string error_;
    std::string cause_;
    double zOrigin_ = 0.0; // what the raft's G92 Z left as the coordinate's zero, mm
    float rightLift_ = 0.0f;
    float leftLift_ = 0.0f;
    std::optional<PrintShape> shape_;
};
