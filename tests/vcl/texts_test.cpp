// The texts of message boxes: templates filled with their arguments in one pass, and the class
// library's own composed messages kept as template and arguments for the backend.
#include "sysutils.h"
#include "texts.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

TEST(MessageTexts, AreComposedInOnePassWithVerbatimArgumentsLeftAlone) {
    EXPECT_EQ(ComposeText("%1 and %2, %1", {"a%2", "b"}), "a%2 and b, a%2");
    EXPECT_EQ(ComposeText("100% of %1 %3", {"x"}), "100% of x %3");
    const MessageText box =
        MessageText("%1!").Arg(MessageText("<%1|%2>").Arg(MessageText::Verbatim("%1")).Arg("y"));
    EXPECT_EQ(box.Composed(), "<%1|y>!");
    EXPECT_EQ(MessageText("whole %1").Composed(), "whole %1"); // no arguments: the text as it is
}

TEST(MessageTexts, AConversionErrorKeepsItsTemplateAndTheTextAsAVerbatimArgument) {
    try {
        StrToInt("x1");
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, Ansi("'x1' は整数ではありません"));
        EXPECT_EQ(e.Text.Source(), Ansi("'%1' は整数ではありません"));
        ASSERT_EQ(e.Text.Args().size(), 1U);
        EXPECT_TRUE(e.Text.Args()[0].IsVerbatim());
        EXPECT_EQ(e.Text.Args()[0].Source(), "x1");
    }
}

} // namespace
