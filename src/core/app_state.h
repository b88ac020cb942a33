// The program-wide state that every window of the program reads and writes directly.
#pragma once

#include "short_string.h"
#include "slots.h"

#include <cstdint>

class TForm1;
class TAboutBox;
class TBtnBottomDlg;
class TBtnRightDlg;
class TBtnRightDlg1;

namespace zarvo {

struct ApplicationState {
    // The five windows, set once at start-up and owned by the application object.
    TForm1* Form1 = nullptr;
    TAboutBox* AboutBox = nullptr;
    TBtnBottomDlg* BtnBottomDlg = nullptr;
    TBtnRightDlg* BtnRightDlg = nullptr;
    TBtnRightDlg1* BtnRightDlg1 = nullptr;

    FileNameString EditorPath;
    FileNameString DroppedFile;
    ExtensionKey DropSection;
    SlotArray<FileNameString, LinkSlots> LinkFiles;
    SlotArray<FileNameString, LauncherSlots> LaunchFiles;
    bool EntryMode = false; // true: the entry dialog edits a launcher slot; false: a link slot
    std::uint8_t CurrentSlot = 0;
    TitleString EntryTitle;
    FileNameString EntryFile;
};

// The one instance. Start-up resets it, so every run of the program starts from the empty state.
ApplicationState& State();

} // namespace zarvo
