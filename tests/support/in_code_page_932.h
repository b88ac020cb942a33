// A fixture for the suites named …Cp932, which run in a process whose code page is 932: it makes
// sure that they do, before the fixture it extends sets up.
#pragma once

#include "kernel/codepage.h"

#include <gtest/gtest.h>

namespace testing_support {

template <class Fixture> class InCodePage932 : public Fixture {
protected:
    void SetUp() override {
        ASSERT_EQ(win16::ActiveCodePage(), win16::CodePage::ShiftJis);
        Fixture::SetUp();
    }
};

} // namespace testing_support
