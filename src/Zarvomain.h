// The main bar: five buttons that stay on top of every window, the settings menu behind the first.
#pragma once

#include "DragDrop.h"
#include "buttons.h"
#include "forms.h"
#include "menus.h"

#include <array>
#include <cstdint>
#include <string>

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* AOwner);

    TDragDrop* DragDrop1;
    vcl::TPopupMenu* PopupMenu1;
    vcl::TMenuItem* K1;
    vcl::TMenuItem* K2;
    vcl::TMenuItem* K3;
    vcl::TMenuItem* K4;
    vcl::TMenuItem* k5;
    vcl::TMenuItem* K6;
    vcl::TMenuItem* K7;
    vcl::TMenuItem* K8;
    vcl::TBitBtn* BitBtn1;
    vcl::TBitBtn* button1;
    vcl::TBitBtn* button2;
    vcl::TBitBtn* button3;
    vcl::TBitBtn* button4;
    bool SettingsLoaded = false;

    void FormShow(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void BitBtn1Click(vcl::TObject* Sender);
    void K1Click(vcl::TObject* Sender);
    void K2Click(vcl::TObject* Sender);
    void K3Click(vcl::TObject* Sender);
    void K4Click(vcl::TObject* Sender);
    void k5Click(vcl::TObject* Sender);
    void K6Click(vcl::TObject* Sender);
    void K7Click(vcl::TObject* Sender);
    void K8Click(vcl::TObject* Sender);
    void button1Click(vcl::TObject* Sender);
    void button2Click(vcl::TObject* Sender);
    void button3Click(vcl::TObject* Sender);
    void button4Click(vcl::TObject* Sender);
    void DragDrop1Drop(vcl::TObject* Sender);
    void AppShowHint(std::string& HintStr, bool& CanShow, vcl::THintInfo& HintInfo);

    // The bar's own save of "ONTOP": no change of another program's to apply.
    void NoteStoredOnTop(std::string_view value) { storedOnTop_ = value; }

    // The launcher button of slot 1 to 4.
    vcl::TBitBtn* LauncherButton(int slot) const;

    // The buttons (by slot, 0 to 4) whose last refresh found no icon yet: a drawing's icon arrives
    // later, and those buttons are refreshed again then.
    std::array<bool, 5> IconAwaited{};

protected:
    void WndProc(vcl::TMessage& message) override;

private:
    void LoadSettings();
    void ApplyChangedSettings();
    void ApplyChangedLauncher(int slot);
    void KeepButtonsOnAScreen();
    void LaunchSlot(int slot);
    void OpenLauncherEntry(int slot, std::string_view caption);

    // The set-up is tried at the first activation only: a set-up stopped by a bad position shows
    // its error box once, rather than again at each activation that the box itself gives back.
    bool setUpTried_ = false;
    // The stored "ONTOP" as last seen, to tell a change of it from a change of another key.
    std::string storedOnTop_;
};

// Shows on a button of the bar what its slot holds: 0 is the settings button with the program's own
// icon; 1 to 4 the launcher buttons with their program's icon, or their number when unassigned.
void RefreshSlotIcon(std::uint8_t slot);
