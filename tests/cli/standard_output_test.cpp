// The real kvr5507ctl and its standard output: results that cannot be written fail the command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "ctl_fixture.h"

extern char** environ;

namespace kvr {
namespace {

// Null takes every write. Full opens /dev/full, so writes fail with "No space left on device".
// Closed leaves descriptor 1 closed, so writes fail with "Bad file descriptor".
enum class Output { Null, Full, Closed };

// The exit code, or 128 plus the signal number, and everything the run wrote to standard error.
// The code is -1 until it is set.
struct Finished {
    int code = -1;
    std::string err;
};

class StandardOutputTest : public test::CtlTest {
protected:
    // Runs the program on the test's emulated mouse with its standard output as `output`.
    Finished runReal(const std::vector<std::string>& args, Output output) {
        // argv[0] is the binary path, and the --emulate option goes ahead of the test's own
        // arguments.
        std::vector<std::string> all{KVR5507CTL_BINARY, "--emulate=" + memoryFile.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers point into `all`, which must outlive the spawn. The list ends in nullptr,
        // as exec requires.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string errFile = path("stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (output == Output::Closed) {
            posix_spawn_file_actions_addclose(&actions, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1,
                                             output == Output::Full ? "/dev/full" : "/dev/null",
                                             O_WRONLY, 0);
        }
        // The error file is truncated on each run, so err holds only this run's messages.
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        // EXPECT is used rather than ASSERT because gtest's fatal assertions need a function that
        // returns void.
        EXPECT_EQ(posix_spawn(&pid, KVR5507CTL_BINARY, &actions, nullptr, argv.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // waitpid is called again when a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Finished finished;
        // A signal death is mapped to 128 plus the signal number, so SIGKILL (9) gives 137.
        finished.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ostringstream err;
        err << std::ifstream(errFile).rdbuf();
        finished.err = err.str();
        return finished;
    }
};

// Each command runs three times. It must exit 0 when writing to /dev/null, and exit 1 with the
// matching message when writing to /dev/full or to a closed output.
TEST_F(StandardOutputTest, ResultsThatCannotBeWrittenExitOneWithAMessage) {
    const std::vector<std::vector<std::string>> commands = {
        {"export"}, {"show"},   {"--json", "show"}, {"backup", "list"}, {"macro", "list"},
        {"list"},   {"--help"}, {"--version"},      {"dump", "-"},      {"export", "-"},
    };
    for (const auto& command : commands) {
        // The trace names the last word and the word count, so {"dump", "-"} gives "- of 2 words".
        SCOPED_TRACE(command.back() + " of " + std::to_string(command.size()) + " words");
        const Finished written = runReal(command, Output::Null);
        EXPECT_EQ(written.code, 0) << written.err;

        const Finished full = runReal(command, Output::Full);
        EXPECT_EQ(full.code, 1);
        EXPECT_NE(full.err.find("kvr5507ctl: the results could not be written to standard output: "
                                "No space left on device"),
                  std::string::npos)
            << full.err;

        const Finished closed = runReal(command, Output::Closed);
        EXPECT_EQ(closed.code, 1);
        EXPECT_NE(closed.err.find("standard output: Bad file descriptor"), std::string::npos)
            << closed.err;
    }
}

TEST_F(StandardOutputTest, ACommandThatPrintsNothingNeedsNoStandardOutput) {
    // set prints nothing, so a closed standard output neither fails it nor puts anything on
    // standard error.
    const Finished set = runReal({"set", "current", "2"}, Output::Closed);
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.err, "");
    // A failure keeps its own exit code.
    EXPECT_EQ(runReal({"set", "current", "9"}, Output::Full).code, 2);
}

}  // namespace
}  // namespace kvr
