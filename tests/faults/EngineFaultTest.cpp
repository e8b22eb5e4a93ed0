// Copies (F7, dropping) and group recodings (Alt+F4) through the engine with faults injected:
// every write, close, flush and rename in turn fails. After every fault each source is as it
// was, each target holds either what it held before (nothing, for a new one) or the whole new
// content with its time, nothing is left beside them, and the log says "Complete" for exactly
// the files whose new content took their place.

#include "app/log/OperationLog.h"
#include "common/ScratchDrive.h"
#include "dos/HostCalls.h"
#include "recode/CodeChoice.h"
#include "recode/GroupCommands.h"
#include "recode/TRecodeEngine.h"
#include "recode/TestTables.h"
#include "recode/feedback/RecodeFeedback.h"
#include "startup/services/CommandLine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace host = dos::host;

constexpr std::time_t SourceTime = 830000000;

// Answers Yes to every question and keeps the reports.
class YesFeedback : public TRecodeFeedback {
public:
    void Progress(Step, const std::string&, std::int32_t) override {}
    void Report(const std::string& text) override { Reports.push_back(text); }
    bool AskRetry(const std::string&, const std::string&) override { return false; }
    Answer AskRecodeAnyway(const std::string&, bool) override { return Answer::Yes; }
    ReplaceAnswer AskReplace(const std::string&) override { return ReplaceAnswer::Yes; }
    std::vector<std::string> Reports;
};

enum class Command { CopyIntoNew, CopyOntoOld, RecodeInPlace };

struct Fault {
    host::Call Call;
    int Error;
};

class EngineFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        ResetCodeChoice();
        SourceCode = 1;
        TargetCode = 2;
        // Small enough that the big file is copied in parts, over several batches.
        setenv("RUX_HEAP_BYTES", "200000", 1);
        dos::BudgetReset();
    }
    void TearDown() override {
        host::ClearFailures();
        LogFile.Close();
        unsetenv("RUX_HEAP_BYTES");
        dos::BudgetReset();
    }

    // The files of a run: `small` of 3 KiB and one of 300 KB, bytes above 127.
    void MakeSources(int small) {
        Names.clear();
        Originals.clear();
        for (int i = 0; i < small; ++i)
            Names.push_back("f" + std::to_string(10 + i) + ".txt");
        Names.push_back("big.txt");
        for (std::size_t i = 0; i < Names.size(); ++i) {
            const std::size_t size = Names[i] == "big.txt" ? 300000 : 3072;
            std::string bytes(size, '\0');
            for (std::size_t k = 0; k < size; ++k)
                bytes[k] = static_cast<char>(0x80 | ((k * 7 + i) & 0x7F));
            Originals.push_back(bytes);
        }
    }

    void Prepare(Command command) {
        std::filesystem::remove_all(Drive.Host("out"));
        Drive.MakeDir("out");
        for (std::size_t i = 0; i < Names.size(); ++i) {
            Drive.Write(Names[i], Originals[i]);
            Drive.SetModTime(Names[i], SourceTime);
            if (command == Command::CopyOntoOld) Drive.Write("out/" + Names[i], "old");
        }
        LogFile.Create(Drive.Dos("rux.log"));
    }

    // Runs the command; answers how many files it reports as having taken their place.
    int Run(Command command, YesFeedback& feedback) {
        if (command == Command::RecodeInPlace) {
            std::vector<std::string> paths;
            for (const std::string& name : Names)
                paths.push_back(Drive.Dos(name));
            return static_cast<int>(Names.size()) - RecodeFilesInPlace(paths, feedback);
        }
        TRecodeEngine engine(GroupQueueLimit, feedback);
        for (const std::string& name : Names)
            engine.CopyInto(Drive.Dos(name), Drive.Dos("out"));
        engine.Flush();
        return engine.CommittedCount();
    }

    // The targets of the log's entries that say "Complete", as the log names them (host paths,
    // shortened).
    [[nodiscard]] std::vector<std::string> LoggedComplete() const {
        const std::string log = Drive.Read("rux.log").value_or("");
        std::vector<std::string> targets;
        const std::string to = "\r\nto   ";
        for (std::size_t at = 0; (at = log.find("\r\nComplete\r\n", at)) != std::string::npos;
             ++at) {
            const std::size_t line = log.rfind(to, at);
            if (line == std::string::npos) continue;
            const std::size_t start = line + to.size();
            targets.push_back(log.substr(start, log.find(" (", start) - start));
        }
        return targets;
    }

    // Checks every file after a run that reported `committed` replaced; a log that lost lines
    // to the fault may hold fewer entries.
    void CheckFiles(Command command, int committed, bool logWhole = true) const {
        const bool inPlace = command == Command::RecodeInPlace;
        const std::vector<std::string> complete = LoggedComplete();
        int renewed = 0;
        for (std::size_t i = 0; i < Names.size(); ++i) {
            const std::string recoded = Mapped(Originals[i], TestFlip);
            const std::string target = inPlace ? Names[i] : "out/" + Names[i];
            const std::optional<std::string> now = Drive.Read(target);
            if (!inPlace) {
                ASSERT_TRUE(Drive.Read(Names[i]) == Originals[i]) << Names[i];
            }
            const bool logged = std::find(complete.begin(), complete.end(),
                                          ShortenPath(Drive.Host(target), 19)) != complete.end();
            // Complete is never logged for a file that did not take its place.
            if (logWhole || logged) {
                ASSERT_EQ(logged, now == recoded) << target;
            }
            if (now == recoded) {
                ++renewed;
                if (!inPlace) {
                    ASSERT_EQ(Drive.ModTime(target), SourceTime) << target;
                }
            } else if (command == Command::CopyIntoNew) {
                ASSERT_FALSE(now.has_value()) << target;
            } else {
                ASSERT_TRUE(now == (inPlace ? Originals[i] : std::string("old"))) << target;
            }
        }
        ASSERT_EQ(renewed, committed);
        // Nothing stays beside the files.
        std::vector<std::string> expected = Names;
        expected.insert(expected.end(), {"data", "out", "rux.log"});
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Drive.List(), expected);
        const std::vector<std::string> out = Drive.List("out");
        ASSERT_LE(out.size(), Names.size());
        for (const std::string& name : out)
            ASSERT_FALSE(name.starts_with("rux")) << name;
    }

    // Every call of the kind fails in turn, from the first to the last the command makes.
    int InjectEach(Command command, const Fault& fault) {
        int injected = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(fault.Call)) + " number " +
                         std::to_string(n));
            Prepare(command);
            host::ClearFailures();
            host::FailCall(fault.Call, n, fault.Error);
            YesFeedback feedback;
            const int committed = Run(command, feedback);
            const bool hit = host::CallsMade(fault.Call) >= n;
            host::ClearFailures();
            LogFile.Close();
            // A failed write may be one of the log's: then its lines are missing.
            CheckFiles(command, committed, fault.Call != host::Call::Write);
            if (HasFatalFailure() || !hit) break;
            ++injected;
        }
        return injected;
    }

    ScratchDrive Drive{'T', DriveRole::Current};
    std::vector<std::string> Names;
    std::vector<std::string> Originals;
};

const std::vector<Command> Commands = {Command::CopyIntoNew, Command::CopyOntoOld,
                                       Command::RecodeInPlace};

TEST_F(EngineFaultTest, EveryFailedWriteCloseOrRenameOfACopyOrAGroupKeepsTheFilesWhole) {
    int injected = 0;
    // A few files are written one after another; a batch of more is written side by side.
    for (const int small : {3, 9})
        for (const Command command : Commands) {
            MakeSources(small);
            SCOPED_TRACE("command " + std::to_string(static_cast<int>(command)) + ", " +
                         std::to_string(small) + " files");
            for (const Fault& fault :
                 {Fault{host::Call::Write, ENOSPC}, Fault{host::Call::Write, EIO},
                  Fault{host::Call::Close, EIO}, Fault{host::Call::DataSync, EIO},
                  Fault{host::Call::Rename, EIO}}) {
                injected += InjectEach(command, fault);
                if (HasFatalFailure()) return;
            }
            // With the faults gone, the same command does all.
            Prepare(command);
            YesFeedback feedback;
            const int committed = Run(command, feedback);
            LogFile.Close();
            EXPECT_EQ(committed, static_cast<int>(Names.size()));
            CheckFiles(command, committed);
        }
    EXPECT_GT(injected, 100);
}

TEST_F(EngineFaultTest, AFailedFlushOfTheWholeFileSystemFallsBackToEachFile) {
    // Enough files that a batch is flushed with one flush of the file system.
    MakeSources(9);
    for (const Command command : {Command::CopyOntoOld, Command::RecodeInPlace}) {
        SCOPED_TRACE("command " + std::to_string(static_cast<int>(command)));
        for (const Fault& fault : {Fault{host::Call::SyncFs, EIO}}) {
            EXPECT_GT(InjectEach(command, fault), 0);
            if (HasFatalFailure()) return;
        }
        // A flush of the file system that fails, and one file's own flush after it.
        Prepare(command);
        host::FailCall(host::Call::SyncFs, 1, EIO);
        host::FailCall(host::Call::DataSync, 2, EIO);
        YesFeedback feedback;
        const int committed = Run(command, feedback);
        host::ClearFailures();
        LogFile.Close();
        EXPECT_EQ(committed, static_cast<int>(Names.size()) - 1);
        CheckFiles(command, committed);
        EXPECT_FALSE(feedback.Reports.empty());
    }
}

} // namespace
