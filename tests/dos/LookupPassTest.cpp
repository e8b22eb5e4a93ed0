/*
 * Checks which changes are seen while a LookupPass is in force. A Scope puts the pass into effect
 * until the end of its block. Within it, another program's changes are only certain to show after
 * Renew, while changes made through dos:: calls show without it.
 */
#include "dos/LookupPass.h"
#include "common/ListedNames.h"
#include "common/RunShell.h"
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using LookupPassTest = ScratchDriveTest<'L', DriveRole::Current>;

TEST_F(LookupPassTest, AnotherProgramsChangesShowOnceThePassIsRenewed) {
    Drive.Write("sub/deeper/old.txt", "x");
    Drive.Write("sub/deeper/gone.txt", "x");
    Drive.Write("sub/stays.txt", "x");
    dos::LookupPass pass;
    {
        const dos::LookupPass::Scope in(pass);
        // These lookups come before the outside changes so that the pass already holds both
        // directories; otherwise nothing could be out of date.
        ASSERT_EQ(ListedNames("L:\\SUB\\DEEPER"), (std::set<std::string>{"GONE.TXT", "OLD.TXT"}));
        ASSERT_TRUE(dos::HostPath("L:\\SUB\\STAYS.TXT").has_value());
        // Another program renames a directory on the way, creates and deletes files.
        RunShell("cd '" + Drive.Root.string() +
                 "' && mv sub/deeper sub/moved && rm sub/moved/gone.txt && : > sub/moved/new.txt"
                 " && : > sub/theirs.txt");
        // A name that was not there is looked for again before it is missed.
        dos::FileId id;
        EXPECT_EQ(dos::GetTargetId("L:\\SUB\\THEIRS.TXT", id), dos::deOk);
        pass.Renew();
        EXPECT_EQ(ListedNames("L:\\SUB"),
                  (std::set<std::string>{"MOVED", "STAYS.TXT", "THEIRS.TXT"}));
        EXPECT_EQ(ListedNames("L:\\SUB\\MOVED"), (std::set<std::string>{"NEW.TXT", "OLD.TXT"}));
        // DEEPER was renamed, so a directory on the way is missing, which gives dePathNotFound
        // rather than deFileNotFound.
        EXPECT_EQ(dos::GetTargetId("L:\\SUB\\DEEPER\\OLD.TXT", id), dos::dePathNotFound);
    }
    // Outside the pass each lookup looks at the host.
    RunShell("cd '" + Drive.Root.string() + "' && rm sub/moved/new.txt && mkdir sub/made");
    EXPECT_EQ(ListedNames("L:\\SUB\\MOVED"), (std::set<std::string>{"OLD.TXT"}));
    // X.TXT does not exist; a host path needs only its directory to be found.
    EXPECT_TRUE(dos::HostPath("L:\\SUB\\MADE\\X.TXT").has_value());
}

TEST_F(LookupPassTest, OurOwnChangesShowAtOnceWithinAPass) {
    Drive.Write("d/a.txt", "x");
    Drive.Write("d/b.txt", "x");
    dos::LookupPass pass;
    const dos::LookupPass::Scope in(pass);
    ASSERT_EQ(ListedNames("L:\\D"), (std::set<std::string>{"A.TXT", "B.TXT"}));
    ASSERT_EQ(dos::Erase("L:\\D\\A.TXT"), dos::deOk);
    ASSERT_EQ(dos::Rename("L:\\D\\B.TXT", "L:\\D\\C.TXT"), dos::deOk);
    dos::File f;
    ASSERT_EQ(f.Create("L:\\D\\Long New Name.txt"), dos::deOk);
    ASSERT_EQ(f.Close(), dos::deOk);
    ASSERT_EQ(dos::MkDir("L:\\D\\SUB"), dos::deOk);
    // No Renew is called here. Long New Name.txt loses its spaces and is cut to six letters before
    // ~1.
    EXPECT_EQ(ListedNames("L:\\D"), (std::set<std::string>{"C.TXT", "LONGNE~1.TXT", "SUB"}));
    EXPECT_EQ(dos::RmDir("L:\\D\\SUB"), dos::deOk);
    EXPECT_EQ(ListedNames("L:\\D"), (std::set<std::string>{"C.TXT", "LONGNE~1.TXT"}));
    dos::FileId id;
    // The directory is still there and only the last part is missing, hence deFileNotFound.
    EXPECT_EQ(dos::GetTargetId("L:\\D\\A.TXT", id), dos::deFileNotFound);
}

} // namespace
