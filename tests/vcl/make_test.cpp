#include "buttons.h"
#include "dialogs.h"
#include "extctrls.h"
#include "forms.h"
#include "headless_backend.h"
#include "make.h"
#include "menus.h"
#include "stdctrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// What a control was like when the desktop first heard that its bounds changed.
struct BoundsSeen {
    std::string name;
    const TWinControl* parent = nullptr;
    int tabOrder = 0;
    bool hasHandler = false;
};

// A headless desktop that notes the state of each control at its bounds changes, to see in which
// order the factory sets what it sets.
class WatchingDesktop : public headless::HeadlessBackend {
public:
    void Changed(TControl& control, Change what) override {
        if (what != Change::Bounds || dynamic_cast<TForm*>(&control)) return;
        const auto* winControl = dynamic_cast<const TWinControl*>(&control);
        seen.push_back({control.Name(), control.Parent(), winControl ? winControl->TabOrder() : -1,
                        static_cast<bool>(control.OnClick)});
    }
    std::vector<BoundsSeen> seen;
};

// A form with methods to bind, each noting the sender that it was called with.
class PressForm : public TForm {
public:
    using TForm::TForm;
    void Pressed(TObject* sender) { pressed.push_back(sender); }
    void Chosen(TObject* sender) { chosen.push_back(sender); }
    std::vector<TObject*> pressed;
    std::vector<TObject*> chosen;
};

class Factory : public testing::Test {
protected:
    Factory() : app_(std::make_unique<WatchingDesktop>()) {
        desktop = dynamic_cast<WatchingDesktop*>(&app_.Backend());
        form = Create<PressForm>(&app_);
    }
    TApplication app_;
    WatchingDesktop* desktop = nullptr;
    PressForm* form = nullptr;
};

TEST_F(Factory, AControlIsOwnedNamedParentedPlacedOrderedAndBound) {
    auto* other = Make<TButton>(form, "Other", {0, 0, 10, 10}); // parented first: tab order 0
    auto* button = Make<TButton>(form, "Button5", {160, 0, 36, 25}, 4, &PressForm::Pressed);

    EXPECT_EQ(button->Owner(), form);
    EXPECT_EQ(form->FindComponent("Button5"), button);
    EXPECT_EQ(button->Name(), "Button5");
    EXPECT_EQ(button->Parent(), form);
    EXPECT_EQ(form->Controls(), (std::vector<TControl*>{other, button}));
    EXPECT_EQ(std::vector<int>({button->Left(), button->Top(), button->Width(), button->Height()}),
              std::vector<int>({160, 0, 36, 25}));
    EXPECT_EQ(button->TabOrder(), 4);
    EXPECT_EQ(other->TabOrder(), 0);

    desktop->Click(*button);
    desktop->Click(*other); // bound to nothing
    EXPECT_EQ(form->pressed, std::vector<TObject*>{button});
}

TEST_F(Factory, NameAndParentComeBeforeTheBoundsAndTabOrderAndHandlerAfter) {
    Make<TBitBtn>(form, "First", {1, 2, 3, 4}, 7, &PressForm::Pressed);
    auto* panel = Make<TPanel>(form, "Panel", {5, 6, 70, 80});
    Make<TLabel>(form, panel, "OnPanel", {9, 10, 11, 12});

    ASSERT_EQ(desktop->seen.size(), 3u);
    // Made first on the form: parenting gave it tab order 0, which the factory's 7 replaces after.
    EXPECT_EQ(desktop->seen[0].name, "First");
    EXPECT_EQ(desktop->seen[0].parent, form);
    EXPECT_EQ(desktop->seen[0].tabOrder, 0);
    EXPECT_FALSE(desktop->seen[0].hasHandler);
    EXPECT_EQ(desktop->seen[1].name, "Panel");
    EXPECT_EQ(desktop->seen[2].name, "OnPanel");
    EXPECT_EQ(desktop->seen[2].parent, panel);
}

TEST_F(Factory, WithoutATabOrderFocusableControlsFollowTheirParentingOrder) {
    auto* first = Make<TEdit>(form, "First", {0, 0, 5, 5});
    Make<TLabel>(form, "Text", {0, 0, 5, 5}); // takes no focus, so no place in the order
    auto* second = Make<TCheckBox>(form, "Second", {0, 0, 5, 5}, &PressForm::Pressed);
    auto* ordered = Make<TEdit>(form, "Ordered", {0, 0, 5, 5}, 0);
    EXPECT_EQ(first->TabOrder(), 0);
    EXPECT_EQ(second->TabOrder(), 1);
    EXPECT_EQ(ordered->TabOrder(), 0);

    // A check box's click toggles it before its handler runs.
    desktop->Click(*second);
    EXPECT_TRUE(second->Checked());
    EXPECT_EQ(form->pressed, std::vector<TObject*>{second});
}

TEST_F(Factory, AControlOnAPanelBelongsToTheFormNotToThePanel) {
    auto* panel = Make<TPanel>(form, "Panel1", {16, 8, 217, 209});
    auto* image = Make<TImage>(form, panel, "ProgramIcon", {83, 15, 46, 46});
    auto* hidden = Make<TLabel>(form, panel, "Label1");

    EXPECT_EQ(image->Owner(), form);
    EXPECT_EQ(hidden->Owner(), form);
    EXPECT_EQ(panel->Controls(), (std::vector<TControl*>{image, hidden}));
    EXPECT_EQ(form->Controls(), std::vector<TControl*>{panel});
    EXPECT_EQ(image->Left(), 83);
    EXPECT_EQ(image->Height(), 46);
    // Left where it was made.
    EXPECT_EQ(std::vector<int>({hidden->Left(), hidden->Top(), hidden->Width(), hidden->Height()}),
              std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(form->ComponentCount(), 3);

    delete panel; // its controls stay the form's, on no parent
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(image->Parent(), nullptr);
}

TEST_F(Factory, ComponentsWithoutAPlaceAreNamedAndOwned) {
    auto* dialog = Make<TOpenDialog>(form, "digopen");
    auto* menu = Make<TPopupMenu>(form, "PopupMenu1");
    EXPECT_EQ(dialog->Owner(), form);
    EXPECT_EQ(form->FindComponent("digopen"), dialog);
    EXPECT_EQ(form->FindComponent("PopupMenu1"), menu);
}

TEST_F(Factory, AMenuItemGoesAtTheEndOfItsMenuAndRunsItsHandlerWhenChosen) {
    auto* menu = Make<TPopupMenu>(form, "PopupMenu1");
    auto* first = Make<TMenuItem>(form, menu, "K1", "first", &PressForm::Chosen);
    auto* second = Make<TMenuItem>(form, menu, "K2", "second", &PressForm::Pressed);

    EXPECT_EQ(menu->Items(), (std::vector<TMenuItem*>{first, second}));
    EXPECT_EQ(first->Owner(), form);
    EXPECT_EQ(form->FindComponent("K2"), second);
    EXPECT_EQ(first->Caption(), "first");
    EXPECT_EQ(second->Caption(), "second");

    desktop->ChooseInPopup(first);
    menu->Popup(0, 0);
    EXPECT_EQ(form->chosen, std::vector<TObject*>{first});
    EXPECT_TRUE(form->pressed.empty());
}

} // namespace
