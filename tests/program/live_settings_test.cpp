// The settings file changed by another program (a person's editor, another copy) while the bar
// runs: the bar applies it as its first activation would, but for its own place; a dialog that opens
// shows the values in force, and one that is open keeps what the person typed, and its OK writes
// only its own keys.
#include "kernel/profile_commit.h"
#include "kernel/profile_watch.h"
#include "program_fixture.h"

#include <filesystem>

namespace {

using testing_support::ProgramTest;
using testing_support::WriteBytes;

class LiveSettings : public ProgramTest {
protected:
    // A save of the whole file by another program (a new file renamed over it), and the bar's
    // message loop once the settings layer has read it again.
    void SaveByHand(std::string_view bytes) {
        win16::profile::Flush(std::nullopt, std::nullopt); // the bar's own saves have landed
        const std::filesystem::path temp = ini_.parent_path() / ".hand-edit.tmp";
        WriteBytes(temp, bytes);
        std::filesystem::rename(temp, ini_);
        ASSERT_TRUE(win16::profile::CatchUp());
        desktop->ProcessMessages();
    }
    TBtnRightDlg& entry() { return *state().BtnRightDlg; }
    TBtnRightDlg1& general() { return *state().BtnRightDlg1; }
};

TEST_F(LiveSettings, AHandEditChangesTheLaunchersAndTheEditorButNotThePlace) {
    Store("[CONFIG]\nTOP=100\nLEFT=200\nEDITER=vi\n[RUN1]\nTitle=Old\nFile=/bin/"
          "sh\n[RUN3]\nTitle=Gone\nFile=/bin/sh\n");
    Start();
    ASSERT_EQ(bar().button1->Hint(), "Old");
    SaveByHand(
        "[CONFIG]\nTOP=300\nLEFT=400\nEDITER=nano\n"
        "[RUN1]\nTitle=New\nFile=/usr/bin/env\n[RUN2]\nTitle=Two\nFile=/bin/true\n[RUN3]\nTitle=\nFile=\n");
    EXPECT_EQ(bar().button1->Hint(), "New");
    EXPECT_TRUE(bar().button1->ShowHint());
    EXPECT_EQ(state().LaunchFiles[1], "/usr/bin/env");
    EXPECT_EQ(bar().button2->Hint(), "Two");
    EXPECT_EQ(state().LaunchFiles[2], "/bin/true");
    EXPECT_EQ(bar().button2->Caption(), "");
    // An emptied slot: unassigned, its number back, its hint off (left as it was, as at the set-up).
    EXPECT_TRUE(state().LaunchFiles[3].empty());
    EXPECT_FALSE(bar().button3->ShowHint());
    EXPECT_EQ(bar().button3->Caption(), "3");
    EXPECT_EQ(state().EditorPath, "nano");
    EXPECT_EQ(bar().Top(), 100);
    EXPECT_EQ(bar().Left(), 200);

    // The dialogs that open now show what is in force.
    bar().k5->Click();
    EXPECT_EQ(entry().Edit1->Text(), "New");
    EXPECT_EQ(entry().Edit2->Text(), "/usr/bin/env");
    bar().K1->Click();
    EXPECT_EQ(general().Edit1->Text(), "nano");
}

TEST_F(LiveSettings, AnOpenDialogKeepsWhatWasTypedAndItsOkWritesOnlyItsKeys) {
    Store("[CONFIG]\nEDITER=vi\n[RUN1]\nTitle=One\nFile=/bin/sh\n[RUN2]\nTitle=Two\nFile=/bin/true\n");
    Start();
    bar().k5->Click();
    desktop->Type(*entry().Edit1, "Typed");
    bar().K1->Click();
    SaveByHand("[CONFIG]\nEDITER=emacs\n[RUN1]\nTitle=Hand\nFile=/usr/bin/env\n[RUN2]\nTitle=Hand2\nFile=/"
               "bin/false\n");
    // What the person typed stays; the boxes they did not touch show the file's new values.
    EXPECT_EQ(entry().Edit1->Text(), "Typed");
    EXPECT_EQ(entry().Edit2->Text(), "/usr/bin/env");
    EXPECT_EQ(general().Edit1->Text(), "emacs");

    entry().OKBtn->Click();
    EXPECT_EQ(bar().button1->Hint(), "Typed");
    EXPECT_EQ(state().LaunchFiles[1], "/usr/bin/env");
    EXPECT_EQ(Contents(), "[CONFIG]\nEDITER=emacs\n[RUN1]\nTitle=Typed\nFile=/usr/bin/"
                          "env\n[RUN2]\nTitle=Hand2\nFile=/bin/false\n");
    general().OKBtn->Click();
    EXPECT_EQ(Contents(), "[CONFIG]\nEDITER=emacs\nONTOP=1\n[RUN1]\nTitle=Typed\nFile=/usr/bin/env\n"
                          "[RUN2]\nTitle=Hand2\nFile=/bin/false\n");
    EXPECT_EQ(state().EditorPath, "emacs");
}

TEST_F(LiveSettings, AChangedStayOnTopKeyPutsTheBarOnTopAsEveryStartDoes) {
    Store("[CONFIG]\nONTOP=1\n");
    Start();
    general().CheckBox2->SetChecked(false);
    bar().K1->Click();
    general().OKBtn->Click();
    ASSERT_EQ(bar().FormStyle(), vcl::TFormStyle::fsNormal);
    // Another key changed: the person's choice stands.
    SaveByHand("[CONFIG]\nONTOP=0\nEDITER=vi\n");
    EXPECT_EQ(bar().FormStyle(), vcl::TFormStyle::fsNormal);
    // The stored switch changed: read as the set-up reads it, which keeps no byte of it.
    SaveByHand("[CONFIG]\nONTOP=1\nEDITER=vi\n");
    EXPECT_EQ(bar().FormStyle(), vcl::TFormStyle::fsStayOnTop);
}

} // namespace
