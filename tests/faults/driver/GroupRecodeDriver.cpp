// A group recoding in place and nothing else, as Alt+F4 runs it, for the test that stops it
// with kill -9 at random moments: every F*.TXT file of a directory, from code 2 to code 1.
// Usage: rux_group_recode_driver DATA_DIR WORK_DIR   (host directories; exit code 0 when every
// file took its recoded content, 1 when some did not, 2 when the tables cannot be read)

#include "dos/Dos.h"
#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"
#include "recode/GroupCommands.h"
#include "recode/feedback/RecodeFeedback.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Says what went wrong on standard error and lets every recoding go on.
class QuietFeedback : public TRecodeFeedback {
public:
    void Progress(Step, const std::string&, std::int32_t) override {}
    void Report(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool AskRetry(const std::string&, const std::string&) override { return false; }
    Answer AskRecodeAnyway(const std::string&, bool) override { return Answer::Yes; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR WORK_DIR\n", argv[0]);
        return 2;
    }
    ::setenv("RUX_DRIVE_D", argv[1], 1);
    ::setenv("RUX_DRIVE_W", argv[2], 1);
    dos::InitDrives();
    SetCommandLine({"", "//D:"});
    SetDataDir();
    if (OpenCodeTables() != CodeTablesFault::None) {
        std::fprintf(stderr, "cannot read the code tables in %s\n", argv[1]);
        return 2;
    }
    ResetCodeChoice();
    SourceCode = 2;
    TargetCode = 1;
    CopyOnly = false;

    std::vector<std::string> paths;
    dos::SearchRec rec;
    for (dos::DosError e = dos::FindFirst("W:\\F*.TXT", dos::faArchive | dos::faReadOnly, rec);
         e == dos::deOk; e = dos::FindNext(rec))
        paths.push_back("W:\\" + rec.Name);
    QuietFeedback feedback;
    return RecodeFilesInPlace(paths, feedback) == 0 ? 0 : 1;
}
