#include "Zarvomain.h"

#include "Exec.h"
#include "Setini.h"
#include "about.h"
#include "app_state.h"
#include "dispatch.h"
#include "launch.h"
#include "refusals.h"
#include "setexec.h"
#include "settings.h"
#include "sysutils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

using namespace vcl;
using zarvo::State;

namespace {

constexpr int ButtonSize = 37;

// A stored position: the low 16 bits of the decimal text, as the bar's coordinates are 16-bit.
int positionFrom(std::string_view text) {
    return static_cast<std::int16_t>(StrToInt(text));
}

// The stored "TOP" or "LEFT" as the set-up reads it: at most 9 characters.
zarvo::FileNameString storedPosition(std::string_view key) {
    zarvo::FileNameString text;
    zarvo::ReadSetting("CONFIG", key, text, 10);
    return text;
}

// The place that the set-up gives a stored position, `fallback` when there is none; nothing when
// the text is no number, which the set-up itself reports.
std::optional<int> placeFrom(const zarvo::FileNameString& text, int fallback) {
    if (text.empty()) return fallback;
    try {
        return positionFrom(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

std::int16_t screenCoordinate(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

// Whether any of the bar's buttons shows on a screen. They tile the client area, which the frame
// puts FrameLeft, FrameTop from the bar's corner.
bool buttonsOnAScreen(const TForm& bar) {
    const int left = bar.Left() + FrameLeft, top = bar.Top() + FrameTop;
    const win16::RECT buttons{screenCoordinate(left), screenCoordinate(top),
                              screenCoordinate(left + bar.ClientWidth()),
                              screenCoordinate(top + bar.ClientHeight())};
    return win16::MonitorFromRect(&buttons, win16::MONITOR_DEFAULTTONULL) != win16::HMONITOR{};
}

} // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    SetName("Form1");
    SetCaption("Zarvo for Win");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetBounds(35, 466, 0, 0);
    SetClientSize(185, 36);
    SetHint(ProgramText("Form1", "ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください"));
    SetShowHint(true);
    OnShow = Bind(this, &TForm1::FormShow);
    OnActivate = Bind(this, &TForm1::FormActivate);
    Application->OnShowHint = [this](std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
        AppShowHint(HintStr, CanShow, HintInfo);
    };

    // Made first, so the bar's window exists from here on and every message passes the drop target.
    DragDrop1 = Make<TDragDrop>(this, "DragDrop1");
    DragDrop1->OnDrop = Bind(this, &TForm1::DragDrop1Drop);

    PopupMenu1 = Make<TPopupMenu>(this, "PopupMenu1");
    PopupMenu1->SetAlignment(TPopupAlignment::paRight);
    PopupMenu1->SetAutoPopup(false);
    K1 = Make<TMenuItem>(this, PopupMenu1, "K1", ProgramText("Form1", "設定"), &TForm1::K1Click);
    K4 = Make<TMenuItem>(this, PopupMenu1, "K4", ProgramText("Form1", "タイトルバー"), &TForm1::K4Click);
    k5 = Make<TMenuItem>(this, PopupMenu1, "k5", ProgramText("Form1", "ランチャ－１設定"), &TForm1::k5Click);
    K6 = Make<TMenuItem>(this, PopupMenu1, "K6", ProgramText("Form1", "ランチャ－２設定"), &TForm1::K6Click);
    K7 = Make<TMenuItem>(this, PopupMenu1, "K7", ProgramText("Form1", "ランチャ－３設定"), &TForm1::K7Click);
    K8 = Make<TMenuItem>(this, PopupMenu1, "K8", ProgramText("Form1", "ランチャ－４設定"), &TForm1::K8Click);
    K2 = Make<TMenuItem>(this, PopupMenu1, "K2", ProgramText("Form1", "バージョン表示"), &TForm1::K2Click);
    K3 = Make<TMenuItem>(this, PopupMenu1, "K3", ProgramText("Form1", "終了"), &TForm1::K3Click);

    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", {0, 0, ButtonSize, ButtonSize}, &TForm1::BitBtn1Click);
    BitBtn1->SetHint(ProgramText("Form1", "各種設定"));
    BitBtn1->SetDefault(true);
    button1 = Make<TBitBtn>(this, "button1", {37, 0, ButtonSize, ButtonSize}, &TForm1::button1Click);
    button1->SetCaption("1");
    button2 = Make<TBitBtn>(this, "button2", {74, 0, ButtonSize, ButtonSize}, &TForm1::button2Click);
    button2->SetCaption("2");
    button3 = Make<TBitBtn>(this, "button3", {111, 0, ButtonSize, ButtonSize}, &TForm1::button3Click);
    button3->SetCaption("3");
    button4 = Make<TBitBtn>(this, "button4", {148, 0, ButtonSize, ButtonSize}, &TForm1::button4Click);
    button4->SetCaption("4");
}

namespace {

// Posted to the bar when a drawing's icon has arrived.
constexpr win16::UINT iconArrived = win16::WM_USER + 1;
// Posted to the bar when another program has changed the settings file while the bar runs.
constexpr win16::UINT settingsChanged = win16::WM_USER + 2;
// Posted to the bar when the name that the desktop gives a launcher's file has been read.
constexpr win16::UINT displayNameRead = win16::WM_USER + 3;

// The stored "ONTOP" itself, which the set-up never looks at (it reads no byte of it).
std::string storedOnTop() {
    zarvo::FileNameString text;
    zarvo::ReadSetting("CONFIG", "ONTOP", text, zarvo::FileNameRoom);
    return text.str();
}

} // namespace

void TForm1::WndProc(TMessage& message) {
    // An icon arrived, or a launcher's file was found to give another one than it shows (its files
    // are read off the bar's thread): every slot that waits or has a file asks again.
    if (message.Msg == iconArrived) {
        for (std::uint8_t slot = 0; slot < IconAwaited.size(); ++slot)
            if (IconAwaited[slot] || (slot != 0 && !State().LaunchFiles[slot].empty()))
                Guarded([slot] { RefreshSlotIcon(slot); }, this);
        return;
    }
    // The desktop's icon theme changed: the launchers' icons are looked up again, each on an emptied
    // glyph so that nothing of the old icon shows through the new one.
    if (message.Msg == win16::WM_SETTINGCHANGE && SettingsLoaded) {
        for (std::uint8_t slot = 1; slot < IconAwaited.size(); ++slot) {
            if (State().LaunchFiles[slot].empty()) continue;
            LauncherButton(slot)->Glyph().Assign(0, 0, {});
            Guarded([slot] { RefreshSlotIcon(slot); }, this);
        }
    }
    // A launcher's shown hint, and so its name to a screen reader, is asked for again.
    if (message.Msg == displayNameRead) {
        for (int slot = 1; slot <= zarvo::LauncherSlots; ++slot)
            LauncherButton(slot)->ShownHintChanged();
        return;
    }
    if (message.Msg == settingsChanged) {
        Guarded([this] { ApplyChangedSettings(); }, this);
        return;
    }
    TForm::WndProc(message);
}

// A launcher titled with its file's name alone (the title that an empty one becomes at OK) shows the
// name that the desktop gives the file, a desktop entry's Name; the stored title stays as it is. The
// shell answers from what it has read off this thread; displayNameRead says when that changed.
void TForm1::AppShowHint(std::string& HintStr, bool& /*CanShow*/, THintInfo& HintInfo) {
    for (int slot = 1; slot <= zarvo::LauncherSlots; ++slot) {
        const zarvo::FileNameString& file = State().LaunchFiles[slot];
        if (HintInfo.HintControl != LauncherButton(slot) || file.empty() ||
            HintStr != ExtractFileName(file.str()))
            continue;
        win16::SHFILEINFO info{};
        if (win16::SHGetFileInfo(file.c_str(), 0, &info, sizeof info, win16::SHGFI_DISPLAYNAME) != 0)
            HintStr = info.szDisplayName;
    }
}

TBitBtn* TForm1::LauncherButton(int slot) const {
    const std::array<TBitBtn*, 4> buttons{button1, button2, button3, button4};
    return buttons.at(static_cast<std::size_t>(slot - 1));
}

// ---- first activation ---------------------------------------------------------------------------

// The bar goes where its set-up will put it before its window first comes up, so that it maps there
// instead of moving at its first activation; the set-up then finds it in place. A value that is no
// number is the set-up's to report: the bar stays where the set-up leaves it until its error box.
void TForm1::FormShow(TObject* /*Sender*/) {
    if (SettingsLoaded || setUpTried_) return;
    const std::optional<int> top = placeFrom(storedPosition("TOP"), -26);
    if (!top) return;
    SetTop(*top);
    const std::optional<int> left = placeFrom(storedPosition("LEFT"), -3);
    if (!left) return;
    SetLeft(*left);
    KeepButtonsOnAScreen();
}

void TForm1::FormActivate(TObject* /*Sender*/) {
    if (SettingsLoaded || setUpTried_) return;
    setUpTried_ = true;
    // From now on a change that another program makes to the settings file is applied as it comes.
    win16::SetProfileChangeMessage(Handle(), settingsChanged);
    storedOnTop_ = storedOnTop();
    LoadSettings();
    SettingsLoaded = true;
}

// ---- the settings file changed by another program -----------------------------------------------

// What the set-up read is applied again where the file changed, as the set-up applies it: the
// editor, the launchers' titles, programs and icons, stay-on-top. The bar's place stays: it moves
// only by the person's hand, or at the next start. An open dialog keeps what the person typed;
// a box the person has not touched shows the value in force, so that its OK undoes no edit.
void TForm1::ApplyChangedSettings() {
    if (const std::string onTop = storedOnTop(); onTop != storedOnTop_) {
        storedOnTop_ = onTop;
        // As the set-up reads it: a room of one byte keeps no byte of it, so the bar goes on top.
        zarvo::FileNameString text;
        zarvo::ReadSetting("CONFIG", "ONTOP", text, 1);
        SetFormStyle(text == "0" ? TFormStyle::fsNormal : TFormStyle::fsStayOnTop);
    }

    zarvo::FileNameString editor;
    zarvo::ReadSetting("CONFIG", "EDITER", editor, zarvo::FileNameRoom);
    if (editor.empty()) editor = zarvo::FileNameString("NOTEPAD.EXE");
    zarvo::FileNameString& editorPath = State().EditorPath;
    if (editor.view() != editorPath.view() || editor.cut() != editorPath.cut()) {
        editorPath = editor;
        TBtnRightDlg1& general = *State().BtnRightDlg1;
        if (general.Visible() && !general.Edit1->Modified()) general.Edit1->SetText(editorPath.str());
    }

    for (int n = 1; n <= zarvo::LauncherSlots; ++n)
        ApplyChangedLauncher(n);
}

void TForm1::ApplyChangedLauncher(int slot) {
    const std::string section = "RUN" + IntToStr(slot);
    zarvo::TitleString title;
    zarvo::FileNameString file;
    zarvo::ReadSetting(section, "Title", title, 31);
    zarvo::ReadSetting(section, "File", file, zarvo::FileNameRoom);
    zarvo::FileNameString& held = State().LaunchFiles[slot];
    TBitBtn* button = LauncherButton(slot);
    const bool assigned = !file.empty();
    const bool fileChanged = file.view() != held.view() || file.cut() != held.cut();
    if (!fileChanged && button->ShowHint() == assigned && (!assigned || button->Hint() == title.view()))
        return;

    held = file;
    button->SetShowHint(assigned);
    if (assigned) button->SetHint(title.str());
    if (fileChanged) RefreshSlotIcon(static_cast<std::uint8_t>(slot));

    TBtnRightDlg& entry = *State().BtnRightDlg;
    if (!entry.Visible() || !State().EntryMode || State().CurrentSlot != slot) return;
    if (!entry.Edit1->Modified()) entry.Edit1->SetText(button->Hint());
    if (!entry.Edit2->Modified()) {
        entry.Edit2->SetText(held.str());
        entry.HoldOpenedFile(held, section);
    }
}

void TForm1::LoadSettings() {
    win16::SetIconArrivalMessage(Handle(), iconArrived);
    win16::SetDisplayNameMessage(Handle(), displayNameRead);
    RefreshSlotIcon(0);

    // A room of one byte keeps no byte of the value, so the bar always starts on top.
    zarvo::FileNameString text;
    zarvo::ReadSetting("CONFIG", "ONTOP", text, 1);
    SetFormStyle(text == "0" ? TFormStyle::fsNormal : TFormStyle::fsStayOnTop);

    text = storedPosition("TOP");
    SetTop(text.empty() ? -26 : positionFrom(text));
    text = storedPosition("LEFT");
    SetLeft(text.empty() ? -3 : positionFrom(text));
    KeepButtonsOnAScreen();

    zarvo::ReadSetting("CONFIG", "EDITER", text, zarvo::FileNameRoom);
    // Assigned whole, so that a stored editor too long to hold stays known as cut.
    State().EditorPath = text.empty() ? zarvo::FileNameString("NOTEPAD.EXE") : text;

    for (int n = 1; n <= zarvo::LauncherSlots; ++n) {
        const std::string section = "RUN" + IntToStr(n);
        zarvo::TitleString title;
        zarvo::ReadSetting(section, "Title", title, 31);
        zarvo::ReadSetting(section, "File", State().LaunchFiles[n], zarvo::FileNameRoom);
        const bool assigned = !State().LaunchFiles[n].empty();
        LauncherButton(n)->SetShowHint(assigned);
        if (assigned) LauncherButton(n)->SetHint(title.str());
        RefreshSlotIcon(static_cast<std::uint8_t>(n));
    }
}

// A stored place that shows none of the buttons (a monitor unplugged since, a smaller screen) would
// lose the bar: it starts in the corner instead. The stored keys stay until the next save.
void TForm1::KeepButtonsOnAScreen() {
    if (buttonsOnAScreen(*this)) return;
    SetTop(-26);
    SetLeft(-3);
}

// ---- the settings menu --------------------------------------------------------------------------

void TForm1::BitBtn1Click(TObject* /*Sender*/) {
    PopupMenu1->Popup(Left() + 10, Top() + 40);
}

void TForm1::K1Click(TObject* /*Sender*/) {
    State().BtnRightDlg1->Edit1->SetText(State().EditorPath.str());
    State().BtnRightDlg1->Show();
}

void TForm1::K2Click(TObject* /*Sender*/) {
    State().AboutBox->Show();
}

void TForm1::K3Click(TObject* /*Sender*/) {
    Application->Halt(0);
}

void TForm1::K4Click(TObject* /*Sender*/) {
    SetTop(Top() == -26 && Left() == -3 ? 0 : -26);
    SetLeft(-3);
}

void TForm1::OpenLauncherEntry(int slot, std::string_view caption) {
    State().CurrentSlot = static_cast<std::uint8_t>(slot);
    OpenEntryDialog(caption, LauncherButton(slot)->Hint(), State().LaunchFiles[slot],
                    EntryKind::LauncherSlot);
}

void TForm1::k5Click(TObject* /*Sender*/) {
    OpenLauncherEntry(1, ProgramText("BtnRightDlg", "ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定"));
}
void TForm1::K6Click(TObject* /*Sender*/) {
    OpenLauncherEntry(2, ProgramText("BtnRightDlg", "ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定"));
}
void TForm1::K7Click(TObject* /*Sender*/) {
    OpenLauncherEntry(3, ProgramText("BtnRightDlg", "ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定"));
}
void TForm1::K8Click(TObject* /*Sender*/) {
    OpenLauncherEntry(4, ProgramText("BtnRightDlg", "ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定"));
}

// ---- the launcher buttons -----------------------------------------------------------------------

void TForm1::LaunchSlot(int slot) {
    const zarvo::FileNameString& file = State().LaunchFiles[slot];
    if (file.empty()) {
        ShowMessage(ProgramText("Messages", "未指定のランチャーボタンです"));
        return;
    }
    if (file.cut()) zarvo::RefuseLongFileName();
    zarvo::LaunchProgram(file, "", zarvo::FolderOf(file), win16::SW_SHOW);
}

void TForm1::button1Click(TObject* /*Sender*/) {
    LaunchSlot(1);
}
void TForm1::button2Click(TObject* /*Sender*/) {
    LaunchSlot(2);
}
void TForm1::button3Click(TObject* /*Sender*/) {
    LaunchSlot(3);
}
void TForm1::button4Click(TObject* /*Sender*/) {
    LaunchSlot(4);
}

// ---- drops --------------------------------------------------------------------------------------

void TForm1::DragDrop1Drop(TObject* /*Sender*/) {
    zarvo::ApplicationState& state = State();
    // Only the first name counts; reading it from an empty drop fails with the list-index error.
    const std::string& first = DragDrop1->Files().Strings(0);
    state.DroppedFile = first;
    state.DropSection = ExtensionOf(state.DroppedFile);
    TBtnBottomDlg& dialog = *state.BtnBottomDlg;
    for (int n = 1; n <= zarvo::LinkSlots; ++n) {
        const std::string number = IntToStr(n);
        zarvo::ReadSetting(state.DropSection, "Title" + number, state.EntryTitle, 31);
        dialog.LinkButton(n)->SetCaption(state.EntryTitle.empty() ? ProgramText("BtnBottomDlg", "未指定")
                                                                  : state.EntryTitle.str());
        zarvo::ReadSetting(state.DropSection, "File" + number, state.LinkFiles[n], zarvo::FileNameRoom);
    }
    dialog.Show();
}

// ---- button icons -------------------------------------------------------------------------------

void RefreshSlotIcon(std::uint8_t slot) {
    TForm1& bar = *State().Form1;
    TBitBtn* button = slot == 0 ? bar.BitBtn1 : bar.LauncherButton(slot);
    bar.IconAwaited[slot] = false;
    if (slot != 0 && State().LaunchFiles[slot].empty()) {
        button->SetCaption(IntToStr(slot));
        return;
    }

    TIcon icon;
    const std::string file = slot == 0 ? TApplication::ExeName() : State().LaunchFiles[slot].str();
    win16::SetLastError(win16::ERROR_SUCCESS);
    const win16::HICON handle = win16::ExtractIcon(win16::GetModuleHandle(nullptr), file.c_str(), 0);
    // An image that is still being decoded, or could not be (a crash, a limit, the time), shows the
    // slot's number, on a glyph emptied so that the number sits in the middle. A slot without an
    // icon asks again when one arrives.
    const win16::DWORD why = handle == win16::HICON{} ? win16::GetLastError() : win16::ERROR_SUCCESS;
    bar.IconAwaited[slot] = handle == win16::HICON{};
    if (slot != 0 && (why == win16::ERROR_BAD_FORMAT || why == win16::ERROR_IO_PENDING)) {
        button->SetCaption(IntToStr(slot));
        button->Glyph().Assign(0, 0, {});
        return;
    }
    if (static_cast<win16::WORD>(handle) > 1) icon.SetHandle(handle);

    if (slot != 0) button->SetCaption("");
    button->Glyph().SetHeight(icon.Height());
    button->Glyph().SetWidth(icon.Width());
    // Drawn from (1, 1): the icon's last row and column fall off, and the glyph's lower-left pixel
    // stays the fill, which the button paints as transparent.
    if (!icon.Empty()) button->Glyph().Canvas().Draw(1, 1, icon);
}
