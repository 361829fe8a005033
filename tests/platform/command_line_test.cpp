// The command line a started program splits back into the arguments it was given.
#include <gtest/gtest.h>

#include "platform/command_line.h"

using platform::commandLineOf;

TEST(CommandLine, EachArgumentSurvivesTheRuntimesSplitting) {
    const std::string program = "C:\\Program Files\\App\\app.exe";
    struct Case {
        const char* label;
        std::string argument, written;
    };
    const Case cases[] = {
        {"plain word", "/afterupgrade0", "/afterupgrade0"},
        {"blank", "a b", "\"a b\""},
        {"tab", "a\tb", "\"a\tb\""},
        {"empty", "", "\"\""},
        {"quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"lone quote", "\"", "\"\\\"\""},
        {"backslash before a quote", "a\\\"b", "\"a\\\\\\\"b\""},
        {"trailing backslash, quoted", "C:\\My Dir\\", "\"C:\\My Dir\\\\\""},
        {"trailing backslashes, quoted", "C:\\x y\\\\", "\"C:\\x y\\\\\\\\\""},
        {"trailing backslash, bare", "C:\\dir\\", "C:\\dir\\"},
        {"inner backslashes stay single", "\\\\server\\share x", "\"\\\\server\\share x\""},
        {"non-ASCII text", "中文 目录", "\"中文 目录\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(commandLineOf({program, c.argument}), "\"" + program + "\" " + c.written);
    }
    EXPECT_EQ(commandLineOf({program, "a", "", "b c"}), "\"" + program + "\" a \"\" \"b c\"");
    EXPECT_EQ(commandLineOf({program}), "\"" + program + "\"");
}

TEST(CommandLine, AProgramNameNoLineCanCarry) {
    // The runtime reads the program's name up to the next quote: one inside it would end
    // the name early and make the rest arguments.
    EXPECT_EQ(commandLineOf({}), std::nullopt);
    EXPECT_EQ(commandLineOf({""}), std::nullopt);
    EXPECT_EQ(commandLineOf({"C:\\a\" b.exe", "x"}), std::nullopt);
    EXPECT_EQ(commandLineOf({"C:\\a\r\nb.exe"}), std::nullopt);
}
