// Edit boxes, check boxes and labels.
#pragma once

#include "control_peer.h"
#include "stdctrls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace vcl::qt {

// Refuses any text that the active code page cannot represent, so the model never gets a
// character it cannot hold: the keystroke or paste does not happen.
class CodePageValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

class EditPeer : public PeerOf<QLineEdit, TEdit> {
public:
    EditPeer(TEdit& edit, QWidget& parent);
    void Mirror(Change what) override;

private:
    CodePageValidator validator_{this};
};

// The user's click goes to the model, whose Click toggles Checked and runs OnClick; the box shows
// what the model then holds, so it never toggles by itself.
class CheckBoxPeer : public PeerOf<QCheckBox, TCheckBox> {
public:
    CheckBoxPeer(TCheckBox& box, QWidget& parent);
    void Mirror(Change what) override;

protected:
    void nextCheckState() override {}
    // A click anywhere in the box's rectangle toggles it, right of its text too; Qt's own box takes
    // only its indicator and text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class LabelPeer : public PeerOf<QLabel, TLabel> {
public:
    LabelPeer(TLabel& label, QWidget& parent);
    void Mirror(Change what) override;

private:
    // The model's bounds, or for an auto-sized label the size of its text at the model's corner
    // (the right edge stays for a right-aligned one).
    void place();
};

} // namespace vcl::qt
