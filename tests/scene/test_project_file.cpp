/*
 * Drives the project manager through saving and opening project files, then checks the scene, the
 * support dimensions, the registry and the project's name and modified state. Fixture files start
 * as recipe structs that projectBytes turns into raw bytes, so a test can write older layouts or
 * forge a single wrong field. Tests put such bytes in a temporary folder, open them, mostly
 * through openIntoScene, and compare the resulting models, with describeTrees flattening support
 * trees into text. Scene, dimensions, command stack and registry are process-wide, so the fixture
 * resets them before and after a test.
 */
#include "FileLimitTestUtil.h"
#include "SceneTestUtil.h"
#include "geometry/Mesh.h"
#include "scene/CommandStack.h"
#include "scene/ModelRegistry.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "scene/interface/ManagerFactory.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// NaN compares false with everything, so a check such as v < 0 or v <= 0 lets it through. The
// corrupt-file cases plant it where the reader has to test for finite values.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Little-endian bytes of a project file, put together field by field.
struct Bytes {
    // Grows in call order with no alignment padding, so its length is the offset at which the next
    // field lands.
    std::string data;
    Bytes& u8(uint8_t v) {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    // Copies the value's memory as it lies, which is little-endian output on a little-endian host:
    // 12 becomes 0C 00 00 00.
    Bytes& u32(uint32_t v) {
        data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    // The cast keeps the bit pattern, so a root's parent of -1 goes out as FF FF FF FF.
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& f32(float v) {
        data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& vec(const Vec3& v) { return f32(v.x).f32(v.y).f32(v.z); }
    // Cuts or zero-fills to exactly size bytes, which keeps later offsets fixed. "Model0" in a
    // 16-byte field is 6 letters and 10 zeros; a text that fills its field gets no terminator.
    Bytes& text(const std::string& t, size_t size) {
        std::string field = t.substr(0, size);
        field.resize(size, '\0');
        data += field;
        return *this;
    }
};

// One support node: 10 bytes of head (two flags, parent, point count), then 12 bytes per point.
// The parent is an index into the same model's nodes, or -1 for a root.
struct NodeRecipe {
    uint8_t top = 1, bottom = 1;
    int32_t parent = -1;
    std::vector<Vec3> points;
    // A point count written instead of the true one, when set.
    int64_t pointCount = -1;
};

// One column of a version 3000 file, 68 bytes on disk. Members are grouped by kind here, while
// projectBytes writes them as r0, a, da, l1, r1, b, db, l2, r2, so reordering this struct does not
// reorder the file.
struct Column3000 {
    float r0, r1, r2;
    Vec3 a, da, b, db;
    float l1, l2;
};

// A 3100 file takes its supports from nodes and a 3000 file from columns; the other list is
// ignored. The matrix is stored row by row, translation in elements 3, 7 and 11, and must keep 16
// entries, because projectBytes writes as many as it finds and another number would shift all that
// follows.
struct ModelRecipe {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::vector<float> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t leftFlag = 0;
    std::vector<NodeRecipe> nodes;
    std::vector<Column3000> columns;
    // Counts written instead of the true ones, when set.
    int64_t vertexCount = -1, indexCount = -1, supportCount = -1;
};

// The header text is all the reader sees of the version, while the version number picks the layout
// that projectBytes writes. A test that changes one has to change the other to match.
struct FileRecipe {
    std::string headerText = "#Dravonteck31 Project File: 20260101 01:02:03";
    int version = 3100;
    uint32_t segments = 12;
    float pillar = 0.8f, tip = 0.4f, base = 1.5f;
    std::vector<ModelRecipe> models;
};

// A small writer for fixtures of every version, independent of the one under test.
std::string projectBytes(const FileRecipe& recipe) {
    // Writes a 64-byte header and the model count, then a table with one entry per model, then the
    // support dimensions (3100 only), and last the vertices, indices and supports model by model.
    // Counts therefore stand far ahead of the data they describe, and a wrong one misplaces the
    // sections that follow.
    Bytes b;
    b.text(recipe.headerText, 64).u32(static_cast<uint32_t>(recipe.models.size()));
    for (size_t m = 0; m < recipe.models.size(); ++m) {
        const ModelRecipe& model = recipe.models[m];
        // A forced count changes the table but not the data written later. The 64-bit parameter
        // leaves room for -1 as "not set" beside the full unsigned range, so 0xffffffff can be
        // forced too.
        const auto count = [](int64_t forced, size_t real) {
            return static_cast<uint32_t>(forced >= 0 ? forced : static_cast<int64_t>(real));
        };
        b.text("Model" + std::to_string(m), 16)
            .u32(count(model.vertexCount, model.vertices.size() / 3))
            .u32(count(model.indexCount, model.indices.size()));
        for (float f : model.matrix)
            b.f32(f);
        // Version 2000 entries stop after the matrix at 16 + 4 + 4 + 64 = 88 bytes; the flag and
        // the support count bring later ones to 96.
        if (recipe.version != 2000)
            b.u32(model.leftFlag)
                .u32(count(model.supportCount,
                           recipe.version == 3100 ? model.nodes.size() : model.columns.size()));
    }
    if (recipe.version == 3100)
        b.u32(recipe.segments).f32(recipe.pillar).f32(recipe.tip).f32(recipe.base);
    for (const ModelRecipe& model : recipe.models) {
        for (float f : model.vertices)
            b.f32(f);
        for (uint32_t i : model.indices)
            b.u32(i);
        if (recipe.version == 3100) {
            for (const NodeRecipe& n : model.nodes) {
                b.u8(n.top).u8(n.bottom).i32(n.parent).u32(static_cast<uint32_t>(
                    n.pointCount >= 0 ? n.pointCount : static_cast<int64_t>(n.points.size())));
                for (const Vec3& p : n.points)
                    b.vec(p);
            }
        } else if (recipe.version == 3000) {
            for (const Column3000& c : model.columns)
                b.f32(c.r0).vec(c.a).vec(c.da).f32(c.l1).f32(c.r1).vec(c.b).vec(c.db).f32(c.l2).f32(
                    c.r2);
        }
    }
    return b.data;
}

// A tetrahedron.
ModelRecipe tetra() {
    // Four vertices and four triangles, so 3 is the highest valid index and the mesh takes 48 + 48
    // = 96 bytes.
    ModelRecipe m;
    m.vertices = {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10};
    m.indices = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    return m;
}

// A tetrahedron with a three-level tree: root 0 with children 1 and 3, 1 with child 2.
ModelRecipe tetraWithTree() {
    ModelRecipe m = tetra();
    // Nodes stand in pre-order, so their index here equals the number describeTrees gives them.
    // Children 1 and 3 start where the root ends, at (5,5,15), while node 2 ends at (4,4,6),
    // part-way along the lower segment of node 1.
    m.nodes = {{1, 0, -1, {{5, 5, 20}, {5, 5, 15}}},
               {0, 1, 0, {{5, 5, 15}, {4, 4, 10}, {4, 4, 0}}},
               {1, 1, 1, {{3, 3, 8}, {4, 4, 6}}},
               {0, 0, 0, {{5, 5, 15}, {6, 6, 0}}}};
    return m;
}

// Gives an empty string when the file can't be opened, so two unreadable files would compare
// equal. Callers that need real content check the size or a known prefix as well.
std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// A failed ASSERT returns from this function alone; the calling test is marked as failed but runs
// on.
void writeAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// The callback is a plain function with a void pointer, so its reports collect in this global.
// Clear it before each recorded operation, or the percents of two runs join and no longer rise.
std::vector<int> g_reports;
void recordProgress(int percent, void*) {
    g_reports.push_back(percent);
}

// Whole percents, rising, each once, ending in one 100.
void expectCoalescedProgress(const std::vector<int>& reports) {
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LT(reports[i - 1], reports[i]);
}

// Floats are compared exactly, since the file holds their raw bits and nothing should round them.
// Segments come first here but last in SupportData::initialize.
struct Dims {
    int segments;
    float pillar, tip, base;
    bool operator==(const Dims& o) const {
        return segments == o.segments && pillar == o.pillar && tip == o.tip && base == o.base;
    }
};
// Asks for the instance on each call, because tests reset it in between and a kept pointer could
// be out of date.
Dims currentDims() {
    const SupportData* d = SupportData::instance();
    return {d->segments(), d->pillarRadius(), d->tipRadius(), d->baseRadius()};
}

class ProjectFileTest : public ::testing::Test {
protected:
    // The singletons are emptied before the manager is created, so it starts on an empty scene
    // whatever ran before in this process.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clearAll();
        SupportData::resetInstance();
        manager = factory.createProjectManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        factory.destroyProjectManager(manager);
        clearAll();
        SupportData::resetInstance();
    }
    // The modified flag is lowered last, so it ends false whatever the clearing calls before it
    // did to it.
    static void clearAll() {
        scenetest::resetScene();
        Scene::instance()->clearModels();
        CommandStack::instance()->clear();
        ModelRegistry::instance().clear();
        ModelRegistry::instance().clearMeshes();
        Scene::instance()->setModified(false);
    }
    QString path(const char* name) const { return dir.filePath(name); }

    // Opens path and hands its models to the scene as the application does.
    bool openIntoScene(const QString& file, ProgressCallback callback = nullptr) {
        // Reading comes before clearing, so a file that fails to open leaves the shown scene in
        // place. The id stays with the caller after the hand-over and has to be released
        // afterwards, not before, as a released id is refused by addProjectToScene.
        graph::ProjectId* id = manager->openProject(file, callback, nullptr);
        if (!id)
            return false;
        manager->clearProject();
        EXPECT_EQ(manager->addProjectToScene(id), 0);
        manager->releaseProjectId(id);
        return true;
    }

    QTemporaryDir dir;
    graph::ManagerFactory factory;
    graph::ProjectManager* manager = nullptr;
};

// Models with transforms, both extruders and multi-level support trees.
void buildScene() {
    // The arguments are pillar, tip, base and segments. The four values differ from one another,
    // so two swapped fields in the file would show up.
    ASSERT_EQ(SupportData::instance()->initialize(0.7f, 0.35f, 1.25f, 10), 0);
    Scene* scene = Scene::instance();
    auto a = scenetest::boxModel(Vec3(0, 0, 0), Vec3(10, 20, 5));
    // Turns about two axes and a shift fill the matrix with uneven fractions, which would expose a
    // writer that rounds or transposes.
    ASSERT_TRUE(a->setTransform(modeltest::rotation(Vec3(0, 0, 1), 30.0f)));
    ASSERT_TRUE(a->translate(Vec3(3.5f, -2.25f, 1.0f)));
    ASSERT_TRUE(a->rotateX(17.0f));
    a->setExtruder(FaceModel::LeftExtruder);
    auto b = scenetest::boxModel(Vec3(-1, -1, 0), Vec3(1, 1, 30));
    ASSERT_TRUE(b->scaleUniform(1.5f, 1, Vec3()));
    // Two trees on a: one three levels deep, one a single column; b has a column too.
    const auto node = [](const QSharedPointer<FaceModel>& owner, std::vector<Vec3> points, bool top,
                         bool bottom) {
        // The owner is set on every node, children included, because describeTrees reports a node
        // whose owner is another model.
        QSharedPointer<SupportNode> n(new SupportNode);
        n->setOwner(owner);
        n->build(points, top, bottom);
        return n;
    };
    auto root = node(a, {{1, 1, 9}, {1, 1, 6}}, true, false);
    auto child = node(a, {{1, 1, 6}, {2, 1, 3}, {2, 1, 0}}, false, true);
    auto grandchild = node(a, {{3, 3, 5}, {2.5f, 2, 4}}, true, true);
    auto sibling = node(a, {{1, 1, 6}, {0.5f, 1, 0}}, false, true);
    // Links are made in both directions: addChild on the parent and setParent on the child. Only
    // the top of a tree goes to addSupport; adding a child there too would list it as a root and
    // describe it twice.
    child->addChild(grandchild);
    grandchild->setParent(child);
    root->addChild(child);
    child->setParent(root);
    root->addChild(sibling);
    sibling->setParent(root);
    a->addSupport(root);
    a->addSupport(node(a, {{7, 7, 9}, {7, 7, 0}}, true, true));
    b->addSupport(node(b, {{0, 0, 40}, {0, 0, 0}}, true, true));
    scene->addModel(a);
    scene->addModel(b);
}

// A flat description of a model's trees in pre-order: points, flags and parent number.
std::string describeTrees(const FaceModel& model) {
    // Builds one record per node: the parent's number, T or t for the top flag, B or b for the
    // bottom flag, then the points. "1TB 3.000000,3.000000,8.000000 ...;" is a child of node 1
    // with both flags set. std::to_string gives six decimals, so smaller differences go unseen.
    std::string out;
    std::function<void(const SupportNode&, int)> visit;
    int number = 0;
    // Numbers are given on entry, before the children are visited, which makes them pre-order. The
    // walk recurses once per level, so it doesn't suit the very deep chain tested further down.
    visit = [&](const SupportNode& n, int parent) {
        const int self = number++;
        out += std::to_string(parent) + (n.isTopOnModel() ? "T" : "t") +
               (n.getBottomFlag() ? "B" : "b");
        for (const Vec3& p : n.getPoints())
            out +=
                " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        out += n.getOwner().data() == &model ? ";" : " foreign owner;";
        // A node visited as a root must have no parent pointer; a leftover one is written into the
        // text and breaks the comparison.
        if (n.getParent() && parent < 0)
            out += " stray parent;";
        for (const auto& c : n.getChildren())
            visit(*c, self);
    };
    for (const auto& root : model.getSupports())
        visit(*root, -1);
    return out;
}

// Takes copies of the scene's values, saves, disturbs the dimensions, opens the file and compares
// without tolerance. Saving the opened scene again must then give the same bytes, which also
// covers fields that have no check of their own.
TEST_F(ProjectFileTest, ModelsAndSupportTreesRoundTripExactly) {
    buildScene();
    std::vector<Matrix4> matrices;
    std::vector<int> extruders;
    std::vector<std::string> trees;
    std::vector<std::vector<float>> vertices;
    // Values are copied out rather than referenced, because openIntoScene clears these models from
    // the scene.
    for (const auto& m : Scene::instance()->models()) {
        matrices.push_back(m->getMatrix());
        extruders.push_back(m->getExtruder());
        trees.push_back(describeTrees(*m));
        vertices.push_back(m->getMesh()->vertices);
    }
    const QString first = path("first.dvx");
    g_reports.clear();
    ASSERT_EQ(manager->saveProjectAs(first, recordProgress, nullptr), 0);
    expectCoalescedProgress(g_reports);
    EXPECT_FALSE(manager->isModified());
    EXPECT_FALSE(manager->isNewProject());
    EXPECT_EQ(manager->getProjectName(), first);

    // Another helper's dimensions in between must not survive the open.
    ASSERT_EQ(SupportData::instance()->initialize(2.0f, 2.0f, 2.0f, 6), 0);
    g_reports.clear();
    ASSERT_TRUE(openIntoScene(first, recordProgress));
    expectCoalescedProgress(g_reports);
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE((currentDims() == Dims{10, 0.7f, 0.35f, 1.25f}));
    const auto& models = Scene::instance()->models();
    ASSERT_EQ(models.size(), 2u);
    for (size_t i = 0; i < models.size(); ++i) {
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(models[i]->getMatrix()[k], matrices[i][k]) << i << " " << k;
        EXPECT_EQ(models[i]->getExtruder(), extruders[i]);
        EXPECT_EQ(describeTrees(*models[i]), trees[i]);
        EXPECT_EQ(models[i]->getMesh()->vertices, vertices[i]);
        // A box has 6 sides of 2 triangles, hence 12 faces and 12 * 3 = 36 normal entries. The
        // file layout holds no normals, so they must be made anew on opening.
        EXPECT_EQ(models[i]->getMesh()->faceCount(), 12u);
        EXPECT_EQ(models[i]->getMesh()->faceNormals.size(), 36u);
        EXPECT_EQ(ModelRegistry::instance().find(models[i].data()), models[i]);
    }
    // Four nodes of the branched tree and one single column.
    EXPECT_EQ(models[0]->supportCount(), 5);
    EXPECT_FALSE(manager->isModified());
    EXPECT_EQ(manager->getProjectName(), first);

    const QString second = path("second.dvx");
    ASSERT_EQ(manager->saveProjectAs(second, nullptr, nullptr), 0);
    const std::string a = readAll(first), b = readAll(second);
    // Also rules out an unreadable file, and keeps substr(64) from throwing on a string that is
    // too short.
    ASSERT_GT(a.size(), 68u);
    EXPECT_EQ(a.substr(0, 28), "#Dravonteck31 Project File: ");
    // Compares from byte 64 on, so the text after the header's 28-character prefix may differ
    // between two saves.
    EXPECT_EQ(a.substr(64), b.substr(64));

    // An empty scene is a header and the support dimensions.
    manager->clearProject();
    const QString empty = path("empty.dvx");
    ASSERT_EQ(manager->saveProjectAs(empty, nullptr, nullptr), 0);
    // 64 bytes of header, 4 of model count and 16 of dimensions.
    EXPECT_EQ(readAll(empty).size(), 84u);
    graph::ProjectId* id = manager->openProject(empty, nullptr, nullptr);
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->models->empty());
    manager->releaseProjectId(id);
}

TEST_F(ProjectFileTest, OpenedProjectTakesItsNameOnlyWhenItReachesTheScene) {
    buildScene();
    // Both files get the same content, and the later save sets the project's name. The extruder
    // change that follows makes the scene differ from both, so it shows which file a later save
    // reaches.
    const QString saved = path("plate.dvx");
    ASSERT_EQ(manager->saveProjectAs(saved, nullptr, nullptr), 0);
    const QString other = path("other.dvx");
    ASSERT_EQ(manager->saveProjectAs(other, nullptr, nullptr), 0);
    Scene::instance()->models()[1]->setExtruder(FaceModel::LeftExtruder);
    ASSERT_TRUE(manager->isModified());

    // Read but never handed over: a save still goes to the shown scene's own file.
    graph::ProjectId* id = manager->openProject(saved, nullptr, nullptr);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(manager->getProjectName(), other);
    EXPECT_TRUE(manager->isModified());
    manager->releaseProjectId(id);
    manager->releaseProjectId(id); // a released handle is ignored
    // The handle is dead after the release, so it is refused like a null one instead of being
    // followed.
    EXPECT_EQ(manager->addProjectToScene(id), -1);
    EXPECT_EQ(manager->addProjectToScene(nullptr), -1);
    ASSERT_EQ(manager->saveProject(nullptr, nullptr), 0);
    // The changed extruder went to other.dvx alone; had the save followed the file last read, the
    // two would still agree or differ the wrong way round.
    EXPECT_NE(readAll(saved).substr(64), readAll(other).substr(64));

    // Handed over: the name follows and the project reads as unmodified.
    ASSERT_TRUE(openIntoScene(saved));
    EXPECT_EQ(manager->getProjectName(), saved);
    EXPECT_FALSE(manager->isModified());
    EXPECT_FALSE(manager->isNewProject());
    const std::string before = readAll(saved);
    EXPECT_EQ(manager->saveProject(nullptr, nullptr), 0); // nothing to write
    EXPECT_EQ(readAll(saved), before);

    EXPECT_EQ(manager->openProject(path("plate.stl"), nullptr, nullptr), nullptr);
    EXPECT_EQ(manager->getProjectSuffixes(), QStringList{"dvx"});
    EXPECT_EQ(manager->newProject(), 0);
    EXPECT_TRUE(manager->isNewProject());
    EXPECT_EQ(manager->getProjectName(), "untitle.dvx");
}

TEST_F(ProjectFileTest, EveryVersionReads) {
    // The flag and the matrix differ from the defaults: scale 2 with a shift of (1, 2, 3). A
    // reader that skips either field fails the checks.
    ModelRecipe left = tetra();
    left.leftFlag = 1;
    left.matrix = {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1};
    // The first column is 1 high, less than its diameter of 1.2, and keeps just its two ends. The
    // second is 10 high with end parts of 6 + 8 = 14, so both shrink by 10/14: 6 becomes 4.285714,
    // putting the upper joint at 10 - 4.285714 = 5.714286, and 8 becomes 5.714286 up from the
    // foot, the same point.
    ModelRecipe with3000 = tetra();
    // A column too short for its pillar's diameter, and one shortened in proportion.
    with3000.columns = {{0.6f, 0.3f, 1.1f, {1, 1, 1}, {0, 0, 2}, {1, 1, 0}, {0, 0, 1}, 1, 1},
                        {0.5f, 9, 9, {2, 2, 10}, {0, 0, 2}, {2, 2, 0}, {0, 0, -1}, 6, 8}};
    // In supports, "|" separates the models, so a leading one means the first model has none. The
    // 3000 case expects dimensions from its first column (0.6, 0.3, 1.1) and not from the second
    // one's 0.5, 9, 9. Version 2000 does not store the left flag, so its models come out as
    // extruder 2 even where the recipe sets it.
    struct Case {
        const char* what;
        std::string header;
        int version;
        std::vector<ModelRecipe> models;
        std::vector<int> extruders;
        std::string supports;
        Dims dims;
    } cases[] = {
        {"3100",
         "#Dravonteck31 Project File: x",
         3100,
         {left, tetraWithTree()},
         {1, 2},
         "|-1Tb 5.000000,5.000000,20.000000 5.000000,5.000000,15.000000;0tB 5.000000,5.000000,"
         "15.000000 4.000000,4.000000,10.000000 4.000000,4.000000,0.000000;1TB 3.000000,"
         "3.000000,8.000000 4.000000,4.000000,6.000000;0tb 5.000000,5.000000,15.000000 "
         "6.000000,6.000000,0.000000;",
         {12, 0.8f, 0.4f, 1.5f}},
        {"3000",
         "#Dravonteck30 Project File: x",
         3000,
         {left, with3000},
         {1, 2},
         "|-1TB 1.000000,1.000000,1.000000 1.000000,1.000000,0.000000;-1TB 2.000000,2.000000,"
         "10.000000 2.000000,2.000000,5.714286 2.000000,2.000000,5.714286 2.000000,2.000000,"
         "0.000000;",
         {16, 0.6f, 0.3f, 1.1f}},
        {"2000",
         "#Dravonteck20 Project File: x",
         2000,
         {left, tetra()},
         {2, 2},
         "|",
         {16, 1, 1, 1}},
        {"bare 2000", "#Dravonteck", 2000, {tetra()}, {2}, "", {16, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Drops the dimensions of the previous case; otherwise a reader that sets none could pass
        // on leftovers.
        SupportData::resetInstance();
        FileRecipe recipe;
        recipe.headerText = c.header;
        recipe.version = c.version;
        recipe.models = c.models;
        // The upper-case suffix shows that the file type is matched without regard to case.
        const QString file = path("version.DVX");
        writeAll(file, projectBytes(recipe));
        ASSERT_TRUE(openIntoScene(file)) << c.what;
        const auto& models = Scene::instance()->models();
        // Stops the test on a wrong count, because the loop below indexes the expected lists by
        // model.
        ASSERT_EQ(models.size(), c.extruders.size()) << c.what;
        std::string supports;
        for (size_t i = 0; i < models.size(); ++i) {
            EXPECT_EQ(models[i]->getExtruder(), c.extruders[i]) << c.what;
            EXPECT_EQ(models[i]->getMesh()->vertices, c.models[i].vertices) << c.what;
            if (i > 0)
                supports += "|";
            supports += describeTrees(*models[i]);
        }
        EXPECT_EQ(models[0]->getMatrix()[3], c.models[0].matrix[3]) << c.what;
        EXPECT_EQ(supports, c.supports) << c.what;
        EXPECT_TRUE(currentDims() == c.dims) << c.what;
        EXPECT_FALSE(manager->isModified()) << c.what;
    }
    // Two parts of length 0 with the upper end below the lower one are not scaled by h / 0.
    FileRecipe zero;
    zero.version = 3000;
    // Nothing follows the 3, yet the file must be read in the 3000 layout.
    zero.headerText = "#Dravonteck3";
    zero.models = {tetra()};
    zero.models[0].columns = {{0.5f, 0.2f, 0.9f, {1, 1, 4}, {0, 0, 1}, {1, 1, 6}, {0, 0, 1}, 0, 0}};
    writeAll(path("zero.dvx"), projectBytes(zero));
    ASSERT_TRUE(openIntoScene(path("zero.dvx")));
    for (const Vec3& p : Scene::instance()->models()[0]->getSupports()[0]->getPoints())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

    FileRecipe unknown;
    // Shorter than "#Dravonteck", the least that the cases above accept as a header.
    unknown.headerText = "#Dravon";
    writeAll(path("unknown.dvx"), projectBytes(unknown));
    EXPECT_EQ(manager->openProject(path("unknown.dvx"), nullptr, nullptr), nullptr);
}

// Section boundaries of a good file: header, table, dimensions, then per model vertices,
// indices and columns.
TEST_F(ProjectFileTest, CorruptOrTruncatedFilesChangeNothing) {
    // Every case is this good file with one thing wrong or cut off. Opening it must return null
    // and leave the scene, the dimensions, the registry, the name and the modified flag as they
    // were.
    FileRecipe good;
    good.models = {tetraWithTree(), tetraWithTree()};
    const std::string goodBytes = projectBytes(good);
    // Changes a copy, so cases don't build on each other and the good recipe stays whole.
    const auto changed = [&good](const std::function<void(FileRecipe&)>& change) {
        FileRecipe recipe = good;
        change(recipe);
        return projectBytes(recipe);
    };
    struct Case {
        std::string what;
        std::string bytes;
    };
    // A point count of 0x40000000 times 12 bytes is 3 * 2^32, which is 0 in 32-bit arithmetic, so
    // sizes have to be worked out in a wider type. A vertex count of 3 instead of 4 turns the last
    // vertex into indices: 0, 0 and the bits of 10.0f, far out of range. One point too many on the
    // last node asks for 12 bytes past the end of the file.
    std::vector<Case> cases = {
        {"bad vertex count", changed([](FileRecipe& s) { s.models[1].vertexCount = 0x7fffffff; })},
        {"vertex count one short", changed([](FileRecipe& s) { s.models[0].vertexCount = 3; })},
        {"index count not of triangles",
         changed([](FileRecipe& s) { s.models[0].indexCount = 11; })},
        {"huge model count",
         goodBytes.substr(0, 64) + std::string("\xff\xff\xff\x0f", 4) + goodBytes.substr(68)},
        {"huge support count",
         changed([](FileRecipe& s) { s.models[1].supportCount = 0xffffffffu; })},
        {"huge point count",
         changed([](FileRecipe& s) { s.models[1].nodes[1].pointCount = 0x40000000; })},
        {"point count one too many",
         changed([](FileRecipe& s) { s.models[1].nodes.back().pointCount = 3; })},
        {"vertex index out of range", changed([](FileRecipe& s) { s.models[1].indices[7] = 4; })},
        {"parent out of range", changed([](FileRecipe& s) { s.models[1].nodes[2].parent = 4; })},
        {"parent below -1", changed([](FileRecipe& s) { s.models[1].nodes[2].parent = -2; })},
        {"self-link", changed([](FileRecipe& s) { s.models[1].nodes[1].parent = 1; })},
        {"cycle", changed([](FileRecipe& s) {
             // All parent numbers are within range here, so a range check alone passes. No node is
             // left as a root, and following the parents never ends.
             s.models[1].nodes[0].parent = 2; // 0 -> 2 -> 1 -> 0
         })},
        {"NaN vertex", changed([](FileRecipe& s) { s.models[1].vertices[4] = kNaN; })},
        {"infinite matrix", changed([](FileRecipe& s) {
             s.models[0].matrix[5] = std::numeric_limits<float>::infinity();
         })},
        {"singular matrix", changed([](FileRecipe& s) { s.models[0].matrix[10] = 0; })},
        {"NaN column point",
         changed([](FileRecipe& s) { s.models[1].nodes[3].points[1].z = kNaN; })},
        {"no template segments", changed([](FileRecipe& s) { s.segments = 0; })},
        {"too many template segments", changed([](FileRecipe& s) { s.segments = 1u << 30; })},
        {"NaN pillar radius", changed([](FileRecipe& s) { s.pillar = kNaN; })},
        {"negative tip radius", changed([](FileRecipe& s) { s.tip = -1; })},
        {"zero base radius", changed([](FileRecipe& s) { s.base = 0; })},
    };
    // The same scheme for version 3000: a valid one-column file, then copies with one defect each.
    FileRecipe old = good;
    old.version = 3000;
    old.headerText = "#Dravonteck3";
    ModelRecipe column = tetra();
    column.columns = {{0.6f, 0.3f, 1.1f, {1, 1, 5}, {0, 0, 1}, {1, 1, 0}, {0, 0, 1}, 1, 1}};
    old.models = {column};
    {
        FileRecipe bad = old;
        bad.models[0].columns[0].r1 = -0.5f;
        cases.push_back({"3000 negative tip radius", projectBytes(bad)});
        bad = old;
        bad.models[0].columns[0].db.y = kNaN;
        cases.push_back({"3000 NaN direction", projectBytes(bad)});
        bad = old;
        // Each length is finite, but 3e38 + 3e38 is beyond the float maximum of about 3.4e38 and
        // becomes infinite.
        bad.models[0].columns[0].l1 = bad.models[0].columns[0].l2 = 3e38f;
        cases.push_back({"3000 lengths overflowing", projectBytes(bad)});
        const std::string oldBytes = projectBytes(old);
        // Lacks the last byte of r2, the final field of the record.
        cases.push_back({"3000 cut column", oldBytes.substr(0, oldBytes.size() - 1)});
    }
    // Cuts inside and at the end of every section of the good file.
    const size_t table = 68 + 2 * 96, dims = table + 16;
    const size_t mesh = 4 * 12 + 12 * 4;
    // Per node 10 bytes of head and 12 per point, together 148, so the first model ends at 276 +
    // 96 + 148 = 520.
    const size_t nodes = (10 + 24) + (10 + 36) + (10 + 24) + (10 + 24);
    const size_t model0 = dims + mesh + nodes;
    // The cuts fall before, on or inside a boundary. For example dims + 47 loses the last vertex
    // byte, dims + mesh + 5 ends within a node's head, and dims + mesh + 20 within its first
    // point.
    const size_t cuts[] = {0,
                           30,
                           67,
                           68,
                           68 + 95,
                           table - 1,
                           table,
                           dims - 1,
                           dims,
                           dims + 47,
                           dims + 48,
                           dims + 95,
                           dims + mesh,
                           dims + mesh + 5,
                           dims + mesh + 20,
                           model0 - 1,
                           model0 + 50,
                           goodBytes.size() - 1};
    // Guards the offsets above: 2 * 520 - 276 = 764. If the layout or the recipe changes, this
    // stops the test before the cuts land in the wrong places.
    ASSERT_EQ(goodBytes.size(), 2 * model0 - dims);
    for (size_t cut : cuts)
        cases.push_back({"cut at " + std::to_string(cut), goodBytes.substr(0, cut)});

    // The scene, its dimensions and the project state that every failure must leave.
    ASSERT_EQ(SupportData::instance()->initialize(0.9f, 0.45f, 1.8f, 8), 0);
    const Dims dimsBefore = currentDims();
    auto shown = scenetest::boxModel(Vec3(), Vec3(1, 1, 1));
    Scene::instance()->addModel(shown);
    ModelRegistry::instance().addModel(shown);
    ASSERT_EQ(manager->saveProjectAs(path("shown.dvx"), nullptr, nullptr), 0);
    // Edited after the save, so the project has both a name and unsaved changes; a failed open
    // that resets either one is noticed.
    shown->setExtruder(FaceModel::LeftExtruder);
    ASSERT_TRUE(manager->isModified());

    const QString file = path("bad.dvx");
    writeAll(file, goodBytes);
    // Shows that the unchanged bytes do open, so a refusal below comes from the defect and not
    // from the fixture. The dimensions are then set again, because the good file carries its own.
    graph::ProjectId* id = manager->openProject(file, nullptr, nullptr);
    ASSERT_NE(id, nullptr) << "the good file must read";
    manager->releaseProjectId(id);
    ASSERT_EQ(SupportData::instance()->initialize(0.9f, 0.45f, 1.8f, 8), 0);

    for (const Case& c : cases) {
        writeAll(file, c.bytes);
        EXPECT_EQ(manager->openProject(file, nullptr, nullptr), nullptr) << c.what;
        EXPECT_TRUE(currentDims() == dimsBefore) << c.what;
        // An ASSERT, as the next line reads element 0.
        ASSERT_EQ(Scene::instance()->modelCount(), 1) << c.what;
        EXPECT_EQ(Scene::instance()->models()[0], shown) << c.what;
        EXPECT_EQ(ModelRegistry::instance().models().size(), 1u) << c.what;
        EXPECT_EQ(manager->getProjectName(), path("shown.dvx")) << c.what;
        EXPECT_TRUE(manager->isModified()) << c.what;
    }

    // A FIFO would block the read for ever: refused at once.
    const QString fifo = path("fifo.dvx");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(manager->openProject(fifo, nullptr, nullptr), nullptr);
    EXPECT_EQ(Scene::instance()->modelCount(), 1);
}

// Column trees deeper than the call stack allows: every walk over them (counting, saving,
// freeing) runs without recursion.
TEST_F(ProjectFileTest, AChainDeeperThanTheStackOpensSavesAndCloses) {
    const int depth = 100000;
    FileRecipe recipe;
    ModelRecipe model = tetra();
    model.nodes.reserve(depth);
    for (int i = 0; i < depth; ++i) {
        // Tops fall by 0.0001 per node from 20 to about 10, a step well above float spacing at
        // that height, so neighbouring nodes keep distinct points.
        const float top = 20.0f - 0.0001f * static_cast<float>(i);
        // Node 0 gets parent -1 and the top flag, the last node gets the bottom flag, and the
        // others hang below the node before them.
        model.nodes.push_back({uint8_t(i == 0),
                               uint8_t(i + 1 == depth),
                               i - 1,
                               {{5, 5, top}, {5, 5, top - 0.0001f}}});
    }
    recipe.models.push_back(std::move(model));
    const std::string bytes = projectBytes(recipe);
    const QString deep = path("deep.dvx");
    writeAll(deep, bytes);

    ASSERT_TRUE(openIntoScene(deep));
    ASSERT_EQ(Scene::instance()->models().size(), 1u);
    QSharedPointer<FaceModel> opened = Scene::instance()->models()[0];
    EXPECT_EQ(opened->supportCount(), depth);
    std::vector<MeshInstance> segments;
    opened->collectSupportSegments(&segments);
    // Nodes have two points each, which makes one segment per node.
    EXPECT_EQ(segments.size(), static_cast<size_t>(depth));

    const QString again = path("again.dvx");
    ASSERT_EQ(manager->saveProjectAs(again, nullptr, nullptr), 0);
    // Equality past the header needs the saver to keep the node order, the model name and the
    // dimensions just as the fixture wrote them.
    EXPECT_EQ(readAll(again).substr(64), bytes.substr(64));

    // The whole chain dies with its model.
    QSharedPointer<SupportNode> node = opened->getSupports().front();
    // Goes down by loop, because a recursive search would itself exhaust the stack.
    while (!node->getChildren().empty())
        node = node->getChildren().front();
    const QWeakPointer<SupportNode> deepest = node;
    // The strong references held here have to go before the scene is cleared; with one left, its
    // weak pointer could not become null.
    node.reset();
    QWeakPointer<FaceModel> weakModel = opened;
    opened.reset();
    manager->clearProject();
    clearAll();
    EXPECT_TRUE(weakModel.isNull());
    EXPECT_TRUE(deepest.isNull());
}

TEST_F(ProjectFileTest, FailedSaveKeepsThePreviousFile) {
    buildScene();
    const QString file = path("keep.dvx");
    ASSERT_EQ(manager->saveProjectAs(file, nullptr, nullptr), 0);
    const std::string before = readAll(file);
    // Makes sure that the 300-byte limit below strikes inside the file and not after its end.
    ASSERT_GT(before.size(), 400u);
    // Makes the scene differ from the saved file, so an overwrite would show in the bytes, and
    // leaves the project modified for the check near the end.
    Scene::instance()->models()[0]->setExtruder(FaceModel::RightExtruder);

    // The disk fills part-way through the new file: failure, and the old one stays whole.
    const int child =
        writeWithFileSizeLimit(300, [&] { return manager->saveProjectAs(file, nullptr, nullptr); });
    EXPECT_EQ(child, 1);
    EXPECT_EQ(readAll(file), before);
    // No half-written helper file may stay beside the old one.
    EXPECT_EQ(folderEntries(dir.path().toStdString()), QStringList{"keep.dvx"});

    // A folder that may not be written to: failure, and the old file stays whole.
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    // Mode 0555 allows listing and entering but no new entries. The save runs unprivileged because
    // root is not held back by mode bits.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(writeUnprivileged([&] { return manager->saveProjectAs(file, nullptr, nullptr); }), 1);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(folderEntries(folder), QStringList{"keep.dvx"});

    // A file the user made read-only is not replaced, though its folder may be written to.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const std::string target = QFile::encodeName(file).toStdString();
    // Under root the file is first given to another user, so that it isn't root's own file that is
    // tested; its mode of 0444 then forbids writing.
    if (geteuid() == 0)
        ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(writeUnprivileged(
                  [&] { return manager->saveProjectAs(file, nullptr, nullptr) == 102 ? 0 : 1; }),
              0);
    // The modes are put back so that the file can be read here and the temporary folder removed at
    // the end.
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(folderEntries(folder), QStringList{"keep.dvx"});

    // A folder that does not exist cannot take the file; the project state stays.
    EXPECT_EQ(manager->saveProjectAs(path("missing/plate.dvx"), nullptr, nullptr), 102);
    EXPECT_EQ(manager->saveProjectAs(QString(), nullptr, nullptr), 101);
    EXPECT_EQ(manager->getProjectName(), file);
    EXPECT_TRUE(manager->isModified());

    // In this mode both ways of saving are refused with 107, and the name and modified flag no
    // longer report the project, though its file stays untouched.
    Scene::instance()->setMode(SceneMode::GcodePreview, true);
    EXPECT_EQ(manager->saveProject(nullptr, nullptr), 107);
    EXPECT_EQ(manager->saveProjectAs(file, nullptr, nullptr), 107);
    EXPECT_EQ(manager->getProjectName(), "untitle.g");
    EXPECT_FALSE(manager->isModified());
    EXPECT_EQ(readAll(file), before);
}

} // namespace
