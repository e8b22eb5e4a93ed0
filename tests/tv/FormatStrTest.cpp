/*
 * Checks the formatter against tables of format strings, parameters and wanted results, first with
 * ordinary texts and then with missing parameters, unfinished conversions and an extreme width.
 */
#include "tv/FormatStr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FormatStrTest, FormatsTheSystemsTexts) {
    struct Case {
        const char* Format;
        std::vector<TFormatParam> Params;
        const char* Want;
    };
    const std::string path = "C:\\WORK\\A.TXT";
    // A width is a minimum and never cuts: "VERYLONGNAME" passes whole through %-8s, while the
    // precision in %.3s does shorten "abcdef" to "abc". Negative numbers under %x are shown as 32
    // bits, and a zero-padded one keeps its sign in front, so -42 in %05d gives "-0042". A null
    // text prints as nothing.
    const std::vector<Case> cases = {
        {"%d bytes in %d files", {123456, 7}, "123456 bytes in 7 files"},
        {"%-8s%-4s %7d", {"README", ".TXT", 1024}, "README  .TXT    1024"},
        {"%-8s%-4s %7d", {"VERYLONGNAME", ".C", 12345678}, "VERYLONGNAME.C   12345678"},
        {"%04x:", {255}, "00ff:"},
        {"%04X:", {65520}, "FFF0:"},
        {"%x", {-1}, "ffffffff"},
        {"Scanning %s drive", {"D:"}, "Scanning D: drive"},
        {"Error %d renaming file", {5}, "Error 5 renaming file"},
        {"Please confirm deletion of: %s\r%s",
         {path, "(File marked as Read-Only)"},
         "Please confirm deletion of: C:\\WORK\\A.TXT\r(File marked as Read-Only)"},
        {"%ld", {-2147483647L - 1}, "-2147483648"},
        {"[%5d|%-5d|%05d]", {-42, -42, -42}, "[  -42|-42  |-0042]"},
        {"%c%c", {'O', 'K'}, "OK"},
        {"%u", {4000000000u}, "4000000000"},
        {"%.3s|%6s", {"abcdef", "ab"}, "abc|    ab"},
        {"100%% %s", {nullptr}, "100% "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStr(c.Format, c.Params), c.Want) << c.Format;
}

// A conversion that is unknown or cut off by the end of the string is copied out as it stands,
// percent sign included.
TEST(FormatStrTest, OddFormatsNeitherCrashNorLoseText) {
    struct Case {
        const char* Format;
        const char* Want;
    };
    // No parameters at all: numbers read as 0 and texts as empty.
    const std::vector<Case> cases = {
        {"%d and %s.", "0 and ."}, {"50%", "50%"}, {"%q!", "%q!"}, {"%-", "%-"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStr(c.Format, {}), c.Want) << c.Format;
    // A huge width is capped instead of filling memory.
    EXPECT_EQ(FormatStr("%999999999d", {1}).size(), 255u);
}

} // namespace
