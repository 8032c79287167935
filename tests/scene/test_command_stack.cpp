/*
 * Drives the shared command stack with commands that log each redo, undo and deletion, and
 * compares that log with the expected order. The scene's mode decides which history the stack
 * works on, so the mode tests switch modes and then ask the stack what it can undo. The stack and
 * the scene outlive a single test, which is why the fixture empties both before and after each
 * one.
 */
#include "CommandTestUtil.h"
#include "scene/SceneManagerImpl.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A command that writes what happens to it into a shared log and holds a model, so that the
// history's ownership of commands and their references can be seen.
class LoggedCommand : public graph::Command {
public:
    LoggedCommand(std::string name, std::vector<std::string>* log,
                  QSharedPointer<FaceModel> model = QSharedPointer<FaceModel>())
        : name_(std::move(name)), log_(log), model_(std::move(model)) {}
    ~LoggedCommand() override { log_->push_back("delete " + name_); }
    void redo() override { log_->push_back("redo " + name_); }
    void undo() override { log_->push_back("undo " + name_); }

private:
    std::string name_;
    // Not owned. The log has to outlive the command, because even the destructor writes to it.
    std::vector<std::string>* log_;
    QSharedPointer<FaceModel> model_;
};

using Log = std::vector<std::string>;

class CommandStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenetest::resetScene();
        commandtest::clearHistories();
    }
    // Runs before the fixture's members are destroyed, so commands deleted here still find the log
    // they write to.
    void TearDown() override {
        commandtest::clearHistories();
        scenetest::resetScene();
    }

    bool push(const std::string& name, QSharedPointer<FaceModel> model = {}) {
        return stack->push(std::make_unique<LoggedCommand>(name, &log, std::move(model)));
    }
    bool enter(SceneMode mode) { return manager.setSceneMode(&mode, true); }

    CommandStack* stack = CommandStack::instance();
    graph::SceneManagerImpl manager;
    Log log;
};

TEST_F(CommandStackTest, PushRunsTheCommandOnceAndUndoRedoMoveTheSameObject) {
    EXPECT_FALSE(stack->canUndo());
    EXPECT_FALSE(stack->undo());
    EXPECT_FALSE(stack->redo());
    EXPECT_FALSE(stack->push(nullptr));

    ASSERT_TRUE(push("a"));
    ASSERT_TRUE(push("b"));
    EXPECT_TRUE(stack->undo());
    EXPECT_TRUE(stack->undo());
    EXPECT_FALSE(stack->undo());
    EXPECT_TRUE(stack->redo());
    EXPECT_TRUE(stack->canRedo());
    // Each push shows up as a single redo. The last entry comes from the explicit redo, which
    // leaves b waiting, hence canRedo above.
    EXPECT_EQ(log, (Log{"redo a", "redo b", "undo b", "undo a", "redo a"}));
}

TEST_F(CommandStackTest, PushAfterUndoDeletesTheUndoneCommandsAndTheirModels) {
    QWeakPointer<FaceModel> held;
    push("a");
    {
        // The local pointer ends with this block, so afterwards only the command for b keeps the
        // model alive, and the weak pointer shows when that ends.
        const auto model = scenetest::boxModel(Vec3(), Vec3(1, 1, 1));
        held = model;
        push("b", model);
    }
    push("c");
    stack->undo();
    stack->undo();
    // An undone command waits for a redo and still holds its model.
    EXPECT_FALSE(held.isNull());
    log.clear();

    push("d");
    // From the back of the redo stack: the command undone last goes first.
    EXPECT_EQ(log, (Log{"redo d", "delete b", "delete c"}));
    EXPECT_TRUE(held.isNull());
    EXPECT_FALSE(stack->canRedo());
    // The history now holds a and d, so exactly two undos succeed.
    EXPECT_TRUE(stack->undo());
    EXPECT_TRUE(stack->undo());
    EXPECT_FALSE(stack->canUndo());
}

TEST_F(CommandStackTest, ClearDeletesNewestFirstAndKeepsEveryCommandUntilThen) {
    stack->clear();
    EXPECT_TRUE(log.empty());

    // The one undo moves command 499 to the redo side and leaves 0 to 498. Clearing then logs 498
    // down to 0 in positions 0 to 498, and 499 last.
    const int many = 500;
    for (int i = 0; i < many; ++i)
        push(std::to_string(i));
    stack->undo();
    log.clear();
    stack->clear();
    ASSERT_EQ(log.size(), size_t(many));
    // Undo stack back to front, then the redo stack.
    EXPECT_EQ(log.front(), "delete 498");
    EXPECT_EQ(log[many - 2], "delete 0");
    EXPECT_EQ(log.back(), "delete 499");
    EXPECT_FALSE(stack->canUndo());
    EXPECT_FALSE(stack->canRedo());
}

TEST_F(CommandStackTest, EachModeKeepsItsHistoryAndSupportEditingStartsEmpty) {
    push("model");
    enter(SceneMode::SupportEdit);
    EXPECT_FALSE(stack->canUndo());
    push("support");
    EXPECT_TRUE(stack->undo());
    EXPECT_TRUE(stack->redo());

    log.clear();
    enter(SceneMode::ModelEdit);
    // Leaving support editing deletes its command, while the one from model editing is kept and
    // can be undone next.
    EXPECT_EQ(log, (Log{"delete support"}));
    EXPECT_TRUE(stack->undo());
    EXPECT_EQ(log.back(), "undo model");

    // The preview has a history of its own and leaves the others alone.
    stack->redo();
    enter(SceneMode::GcodePreview);
    EXPECT_FALSE(stack->canUndo());
    enter(SceneMode::SupportEdit);
    EXPECT_FALSE(stack->canUndo());
    enter(SceneMode::ModelEdit);
    EXPECT_TRUE(stack->canUndo());
}

TEST_F(CommandStackTest, WithoutPerModeHistoriesEveryModeSharesOne) {
    Scene* scene = Scene::instance();
    push("model");
    // With false, the preview works on the history model editing used. Its command therefore lies
    // on top of the first one and is undone first after the switch back.
    scene->setMode(SceneMode::GcodePreview, false);
    EXPECT_TRUE(stack->canUndo());
    push("preview");
    scene->setMode(SceneMode::ModelEdit, true);
    EXPECT_TRUE(stack->undo());
    EXPECT_EQ(log.back(), "undo preview");
}

TEST_F(CommandStackTest, ModeOutsideTheEnumerationUsesTheFirstHistory) {
    push("model");
    // The value 7 matches none of the three modes, so it must not be used directly to select a
    // history.
    Scene::instance()->setMode(static_cast<SceneMode>(7), true);
    EXPECT_TRUE(stack->canUndo());
}

} // namespace
