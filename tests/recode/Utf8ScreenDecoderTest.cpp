// A UTF-8 text shown in the screen's characters (code page 866) with the shipped look-alikes;
// any other text is left as stored.

#include "recode/TUtf8ScreenDecoder.h"

#include "dos/Cp866.h"
#include "recode/CodeTables.h"
#include "recode/ShippedTablesFixture.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string Cp866(std::string_view utf8) {
    std::string out;
    EXPECT_TRUE(dos::Utf8ToCp866(utf8, out)) << utf8;
    return out;
}

// What the viewer shows of the text read in blocks of `block` bytes: the decoded bytes, or
// nullopt when the decoder does not apply.
std::optional<std::string> Shown(TUtf8ScreenDecoder& decoder, std::string_view text,
                                 std::size_t block) {
    decoder.Reset();
    for (std::size_t i = 0; i < text.size(); i += block)
        decoder.Examine(text.substr(i, block));
    if (!decoder.Applies()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += block)
        out += decoder.Decode(text.substr(i, block));
    return out + decoder.Finish();
}

class Utf8ScreenDecoderTest : public ShippedTablesFixture {};

TEST_F(Utf8ScreenDecoderTest, ShowsTheScreensCharactersOrLookAlikesAndLeavesOtherFilesAlone) {
    struct Case {
        std::string Text;
        std::optional<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"Привет, мир!\r\nЁж ║ █ ░ №\n", Cp866("Привет, мир!\r\nЁж ║ █ ░ №\n")},
        // Characters code page 866 lacks take their look-alikes, else "?".
        {"Ґава і Їжак — «Єва» ‘x’ €", Cp866("Гава i Їжак - \"Єва\" 'x' ?")},
        // A byte-order mark is not shown.
        {"\xEF\xBB\xBFtext", std::string("text")},
        // Plain ASCII, a byte that is no UTF-8 (Windows-1251 "Привет"), a cut sequence at the
        // end, an overlong form and a surrogate: shown as stored.
        {"plain text\r\n", std::nullopt},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", std::nullopt},
        {"Привет\xD0", std::nullopt},
        {"\xC0\xAF", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},
        {"", std::nullopt},
    };
    TUtf8ScreenDecoder decoder;
    for (const Case& c : cases) {
        for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            EXPECT_EQ(Shown(decoder, c.Text, block), c.Expected) << c.Text << " / " << block;
        }
    }
}

} // namespace
