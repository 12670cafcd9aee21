// Outside programs as the server runs them: real /bin/sh processes on the Asio loop.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "server/programs/child_program.h"
#include "shell/temp_dir.h"

namespace quillor::server {
namespace {

using namespace std::chrono_literals;
using quillor::testing::TempDir;

class ChildProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }  // as the server does

    std::shared_ptr<ChildProgram> start(const std::string& command,
                                        const std::filesystem::path& folder = {},
                                        const std::vector<std::string>& arguments = {}) {
        ChildProgram::Hooks hooks;
        hooks.line = [this](const std::string& l) { lines.push_back(l); };
        hooks.errorLine = [this](const std::string& l) { errors.push_back(l); };
        hooks.failed = [this](const std::string& why) { failures.push_back(why); };
        std::string error;
        auto p = ChildProgram::start(io, command, arguments, folder.empty() ? dir.path() : folder,
                                     std::move(hooks), error);
        startError = error;
        return p;
    }
    // Runs the loop until `done` holds (or 5 s pass).
    template <typename Done>
    bool runUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            io.restart();
            io.run_for(10ms);
        }
        return done();
    }

    boost::asio::io_context io;
    TempDir dir;
    std::vector<std::string> lines, errors, failures;
    std::string startError;
};

TEST_F(ChildProgramTest, LinesGoBothWaysInTheDataFolderWithTheServersEnvironment) {
    ::setenv("QUILLOR_PROGRAM_TEST", "seen", 1);
    auto p = start(
        R"(echo "$(pwd -P) $QUILLOR_PROGRAM_TEST $1 $#"; while read l; do echo "got $l"; done)", {},
        {"2 of 4"});
    ASSERT_TRUE(p) << startError;
    p->write("one");
    p->write(R"([{"type":"start_game","id":1}])");
    ASSERT_TRUE(runUntil([&] { return lines.size() == 3; }));
    EXPECT_EQ(lines[0], std::filesystem::canonical(dir.path()).string() + " seen 2 of 4 1");
    EXPECT_EQ(lines[1], "got one");
    EXPECT_EQ(lines[2], R"(got [{"type":"start_game","id":1}])");
    // Its input closed, it ends by itself within the grace, and that is no failure.
    p->finish(2s);
    EXPECT_TRUE(runUntil([&] { return p->ended(); }));
    EXPECT_TRUE(failures.empty());
}

TEST_F(ChildProgramTest, AnExitIsReportedWithItsStatusAndLastErrorLine) {
    auto p = start("echo first >&2; echo 'sh: 1: nosuch: not found' >&2; exit 127");
    ASSERT_TRUE(p);
    ASSERT_TRUE(runUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures,
              std::vector<std::string>{"exited with status 127 (sh: 1: nosuch: not found)"});
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(p->ended());
}

TEST_F(ChildProgramTest, ClosingItsOutputOrWritingEndlesslyEndsIt) {
    auto closed = start("exec 1>&-; sleep 30");
    ASSERT_TRUE(closed);
    const pid_t pid = closed->pid();
    ASSERT_TRUE(runUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.back(), "closed its output");
    EXPECT_TRUE(closed->ended());
    EXPECT_EQ(::kill(pid, 0), -1) << "killed and reaped";

    auto endless = start("head -c 2000000 /dev/zero | tr '\\0' x");
    ASSERT_TRUE(endless);
    ASSERT_TRUE(runUntil([&] { return failures.size() == 2; }));
    EXPECT_NE(failures.back().find("a line longer than"), std::string::npos);
    EXPECT_TRUE(endless->ended());
}

TEST_F(ChildProgramTest, FinishingEndsTheWholeGroupAfterTheGrace) {
    // Deaf to its input's end and to SIGTERM, with a child of its own.
    auto p = start("trap '' TERM; sleep 30 & sleep 30");
    ASSERT_TRUE(p);
    const pid_t group = p->pid();
    p->finish(200ms);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(runUntil([&] { return p->ended(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    // Its orphaned child, killed too, is reaped by the system a moment later.
    EXPECT_TRUE(runUntil([&] { return ::kill(-group, 0) == -1; })) << "its group lives on";
    EXPECT_TRUE(failures.empty());
}

TEST_F(ChildProgramTest, AFolderThatIsNotThereStopsTheStart) {
    EXPECT_FALSE(start("true", dir / "missing"));
    EXPECT_FALSE(startError.empty());
}

}  // namespace
}  // namespace quillor::server
