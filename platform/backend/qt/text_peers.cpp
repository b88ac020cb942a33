#include "text_peers.h"

#include "catalogue.h"
#include "text.h"

namespace vcl::qt {

// ---- edit boxes ------------------------------------------------------------------------------------

QValidator::State CodePageValidator::validate(QString& input, int& /*position*/) const {
    return FromQt(input) ? Acceptable : Invalid;
}

EditPeer::EditPeer(TEdit& edit, QWidget& parent) : PeerOf(edit, parent) {
    setValidator(&validator_);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (std::optional<std::string> bytes = FromQt(text)) model_.TextFromDesktop(*std::move(bytes));
    });
}

void EditPeer::Mirror(Change what) {
    if (what != Change::Caption) return ControlPeer::Mirror(what);
    const QString text = ShownText(model_.Text(), "an edit box");
    if (text != this->text()) setText(text);
}

// ---- check boxes -----------------------------------------------------------------------------------

CheckBoxPeer::CheckBoxPeer(TCheckBox& box, QWidget& parent) : PeerOf(box, parent) {
    connect(this, &QCheckBox::clicked, this, [this] { model_.Click(); });
}

void CheckBoxPeer::Mirror(Change what) {
    switch (what) {
    case Change::Caption:
        setText(ShownProgramText(model_, model_.Caption(), "a check box's caption"));
        break;
    case Change::Checked:
        setChecked(model_.Checked());
        break;
    default:
        ControlPeer::Mirror(what);
        break;
    }
}

// ---- labels ----------------------------------------------------------------------------------------

namespace {

Qt::Alignment alignmentOf(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taRightJustify:
        return Qt::AlignRight | Qt::AlignTop;
    case TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignTop;
    case TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

LabelPeer::LabelPeer(TLabel& label, QWidget& parent) : PeerOf(label, parent) {
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
}

void LabelPeer::Mirror(Change what) {
    switch (what) {
    case Change::Caption:
        setText(ShownProgramText(model_, model_.Caption(), "a label"));
        place();
        break;
    case Change::Style:
        setAlignment(alignmentOf(model_.Alignment()));
        place();
        break;
    case Change::Font:
        ControlPeer::Mirror(what);
        place();
        break;
    case Change::Bounds:
        place();
        break;
    default:
        ControlPeer::Mirror(what);
        break;
    }
}

void LabelPeer::place() {
    if (!model_.AutoSize()) {
        setGeometry(model_.Left(), model_.Top(), std::max(0, model_.Width()), std::max(0, model_.Height()));
        return;
    }
    const QSize fit = sizeHint();
    const int left = model_.Alignment() == TAlignment::taRightJustify
                         ? model_.Left() + model_.Width() - fit.width()
                         : model_.Left();
    setGeometry(left, model_.Top(), fit.width(), fit.height());
}

} // namespace vcl::qt
