// The program's name and what the platform derives from it: the environment switches and the
// per-user store's folder (the test programs give the program's own name, "zarvo").
#include "kernel/application_name.h"
#include "kernel/profile_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace win16;

TEST(ApplicationName, NamesAreShortAsciiWordsStartingWithALetter) {
    struct {
        const char* name;
        bool valid;
    } const cases[] = {
        {"zarvo", true}, {"Zarvo2", true}, {"my-bar_x", true}, {"", false},
        {"2bar", false}, {"-bar", false},  {"a b", false},     {"a/b", false},
        {"..", false},   {"zärvo", false}, {"a=b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsApplicationName(c.name), c.valid) << c.name;
    EXPECT_TRUE(IsApplicationName(std::string(64, 'a')));
    EXPECT_FALSE(IsApplicationName(std::string(65, 'a')));
}

TEST(ApplicationName, SwitchesAreTheUpperCaseNameAndTheirSuffix) {
    EXPECT_EQ(SwitchName("zarvo", "CODEPAGE"), "ZARVO_CODEPAGE");
    EXPECT_EQ(SwitchName("zarvo", "ICON_THEME"), "ZARVO_ICON_THEME");
    EXPECT_EQ(SwitchName("My-Bar", "CODEPAGE"), "MY_BAR_CODEPAGE");
}

TEST(ApplicationName, TheStoreIsTheNamesFolder) {
    EXPECT_EQ(profile::VirtualStoreRoot("zarvo", "/cfg", "/home/u"), "/cfg/zarvo/VirtualStore");
    EXPECT_EQ(profile::VirtualStoreRoot("other", nullptr, "/home/u"), "/home/u/.config/other/VirtualStore");
}

TEST(ApplicationName, TheNameOnceUsedStaysAndABadNameIsRefused) {
    ASSERT_EQ(ApplicationName(), "zarvo"); // given by the test program, and now used
    EXPECT_NO_THROW(SetApplicationName("zarvo"));
    EXPECT_THROW(SetApplicationName("other"), std::logic_error);
    EXPECT_THROW(SetApplicationName("not a name"), std::invalid_argument);
    EXPECT_EQ(ApplicationName(), "zarvo");
}

TEST(ApplicationName, TheProgramsSwitchIsReadUnderItsDerivedName) {
    // The test program's code page comes from ZARVO_CODEPAGE, which ctest sets for each run.
    ASSERT_NE(GetSwitch("CODEPAGE"), nullptr);
    EXPECT_STREQ(GetSwitch("CODEPAGE"), std::getenv("ZARVO_CODEPAGE"));
}

} // namespace
