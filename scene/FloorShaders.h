#pragma once

#include "geometry/Matrix4.h"

#include <QGLShaderProgram>
#include <QString>
#include <memory>

// The two small GLSL programs of the view: GridFloor fades the floor grid with the distance
// from the centre, and ColorOnFloor draws the models so that faces lying on the platform
// show in a colour of their own. Both need the view's OpenGL context to be current.
class FloorShaders {
public:
    struct Sources {
        QString gridVertex;
        QString gridFragment;
        QString floorVertex;
        QString floorFragment;
        // The sources the view runs with.
        static const Sources& builtIn();
    };

    static FloorShaders& instance();

    explicit FloorShaders(const Sources& sources = Sources::builtIn());
    FloorShaders(const FloorShaders&) = delete;
    FloorShaders& operator=(const FloorShaders&) = delete;

    // Compiles and links both programs and finds their uniforms; true only when all of that
    // worked. Once it has succeeded, later calls do nothing and return true.
    bool initialize();
    bool isInitialized() const { return initialized_; }

    // Binding fails, with one printed message until the next successful initialisation,
    // while the programs are not ready; the caller then draws without the program.
    bool bindGridFloor(float radius);
    void releaseGridFloor();
    bool bindColorOnFloor(const float colour[4], const Matrix4& model);
    void releaseColorOnFloor();

private:
    static bool loadProgram(QGLShaderProgram& program, const QString& vertex,
                            const QString& fragment);
    static bool bindProgram(QGLShaderProgram* program, bool ready, bool& reported,
                            const char* message);

    bool initialized_ = false;
    int radius_ = -1;
    int colorOnFloor_ = -1;
    int modelTransform_ = -1;
    // Made by initialize, with the view's context current.
    std::unique_ptr<QGLShaderProgram> gridFloor_;
    std::unique_ptr<QGLShaderProgram> colorOnFloorProgram_;
    Sources sources_;
    bool gridBindReported_ = false;
    bool floorBindReported_ = false;
};
