/*
 * Compiles and serves two GLSL programs: one fades a grid's colour out with distance, the other
 * lights a model and repaints what lies at floor height. One shared object holds them with their
 * uniform locations. initialize() has to succeed first, with a GL context current; until then both
 * bind calls return false and the caller can draw without the program. After a bind that returned
 * true, the caller draws and then calls the matching release.
 */
#include "scene/FloorShaders.h"

#include <QMatrix4x4>
#include <cstdio>

namespace {

// The position is passed on before any matrix is applied, so the fade is measured from the origin
// of the grid's own coordinates.
const QString kGridFloorVertex = QStringLiteral("varying vec3 vertex;\n"
                                                "void main()\n"
                                                "{\n"
                                                "    vertex = gl_Vertex.xyz;\n"
                                                "    gl_FrontColor = gl_Color;\n"
                                                "    gl_BackColor = gl_Color;\n"
                                                "    gl_Position = ftransform();\n"
                                                "}");

const QString kGridFloorFragment =
    QStringLiteral("#version 120\n"
                   "varying vec3 vertex;\n"
                   "uniform float Radius;\n"
                   "void main()\n"
                   "{\n"
                   "    float fAlpha = gl_Color.a * (1.0 - length(vertex) / Radius);\n"
                   "    gl_FragColor = vec4(gl_Color.xyz, fAlpha);\n"
                   "}");

// A bound vertex program replaces OpenGL's own lighting, so light 0 is worked out here, per
// vertex, with its position taken as a direction. The specular term is added in full wherever
// NdotL is above 0. transformedVertex carries the position under ModelTransform, apart from the
// camera, for the height test in the fragment shader.
const QString kColorOnFloorVertex = QStringLiteral(
    "varying vec3 transformedVertex;\n"
    "uniform mat4 ModelTransform;\n"
    "void main()\n"
    "{\n"
    "    vec3 normal, lightDir;\n"
    "    vec4 diffuse, ambient, globalAmbient, specular = vec4(0.0);\n"
    "    float NdotL, NdotHV;\n"
    "    /* Calculate Model Space Transformed Vertex */\n"
    "    transformedVertex = vec3(ModelTransform * gl_Vertex);\n"
    "    /* Calculate Lighting Model Color */\n"
    "    normal = normalize(gl_NormalMatrix * gl_Normal);\n"
    "    lightDir = normalize(gl_LightSource[0].position.xyz);\n"
    "    NdotL = max(0.0, dot(normal, lightDir));\n"
    "    diffuse = gl_FrontMaterial.diffuse * gl_LightSource[0].diffuse;\n"
    "    ambient = gl_FrontMaterial.ambient * gl_LightSource[0].ambient;\n"
    "    globalAmbient = gl_LightModel.ambient * gl_FrontMaterial.ambient;\n"
    "    if (NdotL > 0.0) {\n"
    "        NdotHV = max(0.0, dot(normal, normalize(gl_LightSource[0].halfVector.xyz)));\n"
    "        specular = gl_FrontMaterial.specular * gl_LightSource[0].specular            /* * "
    "pow(NdotHV, gl_FrontMaterial.shininess)*/;\n"
    "    }\n"
    "    gl_FrontColor = NdotL * diffuse + globalAmbient + ambient + specular;\n"
    "    gl_BackColor = gl_FrontColor;\n"
    "    gl_Position = ftransform();\n"
    "}");

// The height is interpolated and tested per fragment, so a wall standing on the floor also gets a
// thin band of the colour: z = 0.005 is repainted, z = 0.02 is not. The floor colour replaces the
// lit one, without shading.
const QString kColorOnFloorFragment =
    QStringLiteral("varying vec3 transformedVertex;\n"
                   "uniform vec4 ColorOnFloor;\n"
                   "void main()\n"
                   "{\n"
                   "    gl_FragColor = gl_Color;\n"
                   "    if ((transformedVertex.z > -0.01) && (transformedVertex.z < 0.01)) {\n"
                   "        gl_FragColor = ColorOnFloor;\n"
                   "    }\n"
                   "}");

} // namespace

const FloorShaders::Sources& FloorShaders::Sources::builtIn() {
    static const Sources sources{kGridFloorVertex, kGridFloorFragment, kColorOnFloorVertex,
                                 kColorOnFloorFragment};
    return sources;
}

FloorShaders& FloorShaders::instance() {
    static FloorShaders shaders;
    return shaders;
}

FloorShaders::FloorShaders(const Sources& sources) : sources_(sources) {}

bool FloorShaders::initialize() {
    if (initialized_)
        return true;
    std::printf("Begin Initialize Shader!\n");
    // A failed attempt leaves nothing behind: every attempt starts from fresh programs.
    gridFloor_ = std::make_unique<QGLShaderProgram>();
    colorOnFloorProgram_ = std::make_unique<QGLShaderProgram>();
    if (!loadProgram(*gridFloor_, sources_.gridVertex, sources_.gridFragment)) {
        std::printf("Fail To Initialize GridFloorShader!\n");
        return false;
    }
    // Locations exist only after a link, which loadProgram() has just done. A result of -1 means
    // the linked program has no active uniform of that name; setting it would silently do nothing,
    // so this counts as failure.
    radius_ = gridFloor_->uniformLocation("Radius");
    if (radius_ == -1) {
        std::printf("Unable To Locate \"Radius\" In GridFloor Shader!\n");
        return false;
    }
    if (!loadProgram(*colorOnFloorProgram_, sources_.floorVertex, sources_.floorFragment)) {
        std::printf("Fail To Initialize ColorOnFloor Shader!\n");
        return false;
    }
    colorOnFloor_ = colorOnFloorProgram_->uniformLocation("ColorOnFloor");
    if (colorOnFloor_ == -1) {
        std::printf("Unable To Locate \"ColorOnFloor\" In ColorOnFloor Shader!\n");
        return false;
    }
    modelTransform_ = colorOnFloorProgram_->uniformLocation("ModelTransform");
    if (modelTransform_ == -1) {
        std::printf("Unable To Locate \"ModelTransform\" In ColorOnFloor Shader!\n");
        return false;
    }
    std::printf("Success Initialize Shader!\n");
    // Set only once both programs and their three locations are there, so that after a failure the
    // bind calls refuse and a later call starts over.
    initialized_ = true;
    // A bind tried too early has used up its one message; clearing the flags lets a later failure
    // be reported.
    gridBindReported_ = false;
    floorBindReported_ = false;
    return true;
}

bool FloorShaders::loadProgram(QGLShaderProgram& program, const QString& vertex,
                               const QString& fragment) {
    if (!program.addShaderFromSourceCode(QGLShader::Vertex, vertex)) {
        std::printf("Fail To Load Vertex Shader(%s), Log(%s)!\n", qPrintable(vertex),
                    qPrintable(program.log()));
        return false;
    }
    if (!program.addShaderFromSourceCode(QGLShader::Fragment, fragment)) {
        std::printf("Fail To Load Fragment Shader(%s), Log(%s)!\n", qPrintable(fragment),
                    qPrintable(program.log()));
        return false;
    }
    if (!program.link()) {
        std::printf("Fail To Link Shader Program!, Log(%s)\n", qPrintable(program.log()));
        return false;
    }
    return true;
}

bool FloorShaders::bindProgram(QGLShaderProgram* program, bool ready, bool& reported,
                               const char* message) {
    // Binding an unlinked program would retry the link on every frame; a program that is
    // not ready is refused, and said so once rather than on every frame.
    if (ready && program && program->bind())
        return true;
    if (!reported) {
        std::printf("%s", message);
        reported = true;
    }
    return false;
}

bool FloorShaders::bindGridFloor(float radius) {
    if (!bindProgram(gridFloor_.get(), initialized_, gridBindReported_,
                     "Fail To bind GridFloor Shader Program!\n"))
        return false;
    // The value goes to the program in use, so the bind has to come first.
    gridFloor_->setUniformValue(radius_, radius);
    return true;
}

void FloorShaders::releaseGridFloor() {
    // Before the first initialize() there is no program object to call, hence the test.
    if (initialized_)
        gridFloor_->release();
}

bool FloorShaders::bindColorOnFloor(const float colour[4], const Matrix4& model) {
    if (!bindProgram(colorOnFloorProgram_.get(), initialized_, floorBindReported_,
                     "Fail To bind ColorOnFloor Shader Program!\n"))
        return false;
    colorOnFloorProgram_->setUniformValue(colorOnFloor_,
                                          QVector4D(colour[0], colour[1], colour[2], colour[3]));
    // QMatrix4x4 reads row-major values and hands OpenGL the column-major order it expects.
    colorOnFloorProgram_->setUniformValue(modelTransform_, QMatrix4x4(model.data()));
    return true;
}

void FloorShaders::releaseColorOnFloor() {
    if (initialized_)
        colorOnFloorProgram_->release();
}
