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
// character it cannot hold: the keystroke or paste does not happen, and once it has returned the
// application's error box names the characters (a name that lost them would be another file).
class CodePageValidator : public QValidator {
public:
    CodePageValidator(TEdit& edit, QObject* parent) : QValidator(parent), edit_(edit) {}
    State validate(QString& input, int& position) const override;

private:
    void refuseLater(const QString& input) const;

    TEdit& edit_;
    mutable bool refusalPending_ = false; // one box for an edit, however often Qt asks
};

class EditPeer : public PeerOf<QLineEdit, TEdit> {
public:
    EditPeer(TEdit& edit, QWidget& parent);
    void Mirror(Change what) override;

private:
    CodePageValidator validator_{model_, this};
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

// Ties every edit box inside `window` to the label that names it, as the eye does: the nearest label
// of its parent that ends left of it on its row, else the nearest one right above it. A screen reader
// then hears the label's text as the box's name and the label as labelling it. A box tied already,
// and one that no label names, are left alone.
void TieLabelsToEditBoxes(QWidget& window);

} // namespace vcl::qt
