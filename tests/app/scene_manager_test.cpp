/*
 * Checks the order in which a C_SceneManager updates, draws, replaces and deletes its scenes.
 * LoggingScene appends its name and the called method to g_log, which outlives the manager, so
 * deletions made by the manager's destructor can still be read after its scope ends. The tests
 * hand over scenes made with new, which the manager then owns, and compare the log with the exact
 * sequence expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/C_SceneManager.h"

using namespace fw;

namespace {

std::vector<std::string> g_log;

class LoggingScene : public C_Scene {
public:
    explicit LoggingScene(std::string name) : m_name(std::move(name)) {}
    ~LoggingScene() override { g_log.push_back(m_name + ".delete"); }
    void Update() override
    {
        g_log.push_back(m_name + ".Update");
        if (onUpdate) onUpdate();
    }
    void PrepareCamera() override { g_log.push_back(m_name + ".PrepareCamera"); }
    void Draw() override { g_log.push_back(m_name + ".Draw"); }
    std::function<void()> onUpdate;

private:
    std::string m_name;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(SceneManager, FrameRunsUpdateThenCameraThenDraw)
{
    g_log.clear();
    C_SceneManager manager;
    manager.Step();  // nothing current, nothing pending: nothing happens
    EXPECT_TRUE(g_log.empty());
    manager.SetNextScene(new LoggingScene("A"));
    EXPECT_TRUE(g_log.empty());  // a request does nothing until the step
    manager.Step();
    EXPECT_EQ(g_log, (Log{"A.Update", "A.PrepareCamera", "A.Draw"}));
}

TEST(SceneManager, TheRequestingSceneFinishesItsFrame)
{
    g_log.clear();
    {
        C_SceneManager manager;
        auto* a = new LoggingScene("A");
        manager.SetNextScene(a);
        manager.Step();
        // The hook is set after the first step, so B is requested in the middle of A's second
        // update. That step still runs A's camera and drawing; A is deleted at the start of the
        // next one.
        a->onUpdate = [&] { manager.SetNextScene(new LoggingScene("B")); };
        g_log.clear();
        manager.Step();
        manager.Step();
        EXPECT_EQ(g_log, (Log{"A.Update", "A.PrepareCamera", "A.Draw", "A.delete", "B.Update",
                              "B.PrepareCamera", "B.Draw"}));
        // Emptied so that what is logged from here on comes from the manager's destructor.
        g_log.clear();
    }
    EXPECT_EQ(g_log, (Log{"B.delete"}));  // the manager deletes the current scene
}

TEST(SceneManager, OnlyTheLastRequestBecomesCurrentAndTheOthersAreDeleted)
{
    g_log.clear();
    C_SceneManager manager;
    auto* a = new LoggingScene("A");
    manager.SetNextScene(a);
    manager.Step();
    g_log.clear();
    manager.SetNextScene(new LoggingScene("B"));
    manager.SetNextScene(new LoggingScene("C"));
    // B was replaced before any step, so it is deleted at once without a single update.
    EXPECT_EQ(g_log, (Log{"B.delete"}));
    manager.Step();
    EXPECT_EQ(g_log, (Log{"B.delete", "A.delete", "C.Update", "C.PrepareCamera", "C.Draw"}));
}

TEST(SceneManager, RequestingTheCurrentSceneChangesNothing)
{
    g_log.clear();
    C_SceneManager manager;
    auto* a = new LoggingScene("A");
    manager.SetNextScene(a);
    manager.Step();
    manager.SetNextScene(new LoggingScene("B"));
    manager.SetNextScene(a);  // back to the current one: B is dropped, A stays
    manager.SetNextScene(a);
    g_log.clear();
    manager.Step();
    EXPECT_EQ(manager.Current(), a);
    EXPECT_EQ(g_log, (Log{"A.Update", "A.PrepareCamera", "A.Draw"}));
}

TEST(SceneManager, APendingSceneIsDeletedAtExit)
{
    g_log.clear();
    {
        C_SceneManager manager;
        manager.SetNextScene(new LoggingScene("A"));
        manager.Step();
        manager.SetNextScene(new LoggingScene("B"));
        g_log.clear();
    }
    // The pending scene goes first, then the current one.
    EXPECT_EQ(g_log, (Log{"B.delete", "A.delete"}));
}
