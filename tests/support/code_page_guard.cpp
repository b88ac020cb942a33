// Every suite whose name holds "Cp932" is about code page 932, so it must never pass in a process
// of another code page: this listener fails such a test before its body runs. It is linked into
// every test program, so no suite has to remember to ask.
#include "kernel/codepage.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

class CodePage932Guard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        if (std::string_view(test.test_suite_name()).find("Cp932") == std::string_view::npos) return;
        if (win16::ActiveCodePage() != win16::CodePage::ShiftJis)
            ADD_FAILURE() << test.test_suite_name() << " runs in a process whose code page is not 932";
    }
};

// gtest owns its listeners and deletes them at exit; registered before main runs the tests.
const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CodePage932Guard);
    return true;
}();

} // namespace
