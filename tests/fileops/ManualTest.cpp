#include "fileops/TextLineSplitter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The manual is shown in the text viewer, which ends lines at carriage returns only.
TEST(Manual, ReadsAsLinesInTheViewer) {
    // Run outside CTest, the source tree is found from this file's own path.
    const char* source = std::getenv("RUX_SOURCE_DIR");
    const std::string root =
        source != nullptr ? std::string(source)
                          : (std::filesystem::path(__FILE__).parent_path() / ".." / "..").string();
    std::ifstream in(root + "/data/rux.txt", std::ios::binary);
    ASSERT_TRUE(in) << "data/rux.txt";
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto lines = SplitTextLines(text);
    EXPECT_GT(lines.size(), 100u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find('\n'), std::string::npos)
            << "line " << i + 1 << " ends in LF alone";
        EXPECT_LT(lines[i].size(), TextLineSplitter::MaxLineLength) << "line " << i + 1;
    }
}

} // namespace
