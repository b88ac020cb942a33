#include "text_peers.h"

#include "catalogue.h"
#include "text.h"

#include "dispatch.h"
#include "sysutils.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace vcl::qt {

// ---- edit boxes ------------------------------------------------------------------------------------

namespace {

// The first few characters of `input` that the code page lacks, as U+ numbers (the characters
// themselves cannot be part of a text in the code page), in the same form in every language. Each
// distinct character is converted once,
// and the code page has only a few thousand, so a long paste costs little.
std::string missingCharacters(const QString& input) {
    constexpr int kNamed = 5;
    std::string list;
    int named = 0;
    QSet<char32_t> seen;
    for (const char32_t c : input.toUcs4()) {
        if (seen.contains(c)) continue;
        seen.insert(c);
        if (FromQt(QString::fromUcs4(&c, 1))) continue;
        if (named == kNamed) return list + ", ...";
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
        list += (named++ == 0 ? std::string() : std::string(", ")) + number;
    }
    return list;
}

} // namespace

QValidator::State CodePageValidator::validate(QString& input, int& /*position*/) const {
    if (FromQt(input)) return Acceptable;
    refuseLater(input);
    return Invalid;
}

void CodePageValidator::refuseLater(const QString& input) const {
    if (refusalPending_) return;
    refusalPending_ = true;
    const std::string missing = missingCharacters(input);
    // After the key press or paste has returned: the edit box is not in the middle of a change
    // while the modal box runs.
    QTimer::singleShot(0, const_cast<CodePageValidator*>(this), [this, missing] {
        refusalPending_ = false;
        Guarded(
            [&] {
                if (missing.empty())
                    throw Exception(ProgramText(
                        "Messages",
                        "このシステムの文字コードで表せない文字を含むため、入力できませんでした"));
                throw Exception(
                    MessageText(
                        ProgramText(
                            "Messages",
                            "このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした"))
                        .Arg(MessageText::Verbatim(missing)));
            },
            &edit_);
    });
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

// A label's text as the name of what it labels: without the colon and the spaces that end it on
// the screen ("タイトル 　：").
QString nameFrom(const QLabel& label) {
    QString name = label.text();
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == u':' || name.back() == u'\uFF1A'))
        name.chop(1);
    return name;
}

// How far `label` is from naming `box`: on its row and ending left of it, or right above it and
// overlapping it across; none when it is neither.
std::optional<int> labelDistance(const QRect& label, const QRect& box) {
    const bool sameRow = label.top() <= box.bottom() && box.top() <= label.bottom();
    if (sameRow && label.right() < box.left()) return box.left() - label.right();
    const bool across = label.left() <= box.right() && box.left() <= label.right();
    // Rows count before what lies above: a label above is farther than any on the row.
    if (across && label.bottom() < box.top())
        return std::numeric_limits<int>::max() / 2 + box.top() - label.bottom();
    return std::nullopt;
}

} // namespace

void TieLabelsToEditBoxes(QWidget& window) {
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        QWidget* parent = box->parentWidget();
        if (parent == nullptr) continue;
        const QList<QLabel*> labels = parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (std::any_of(labels.begin(), labels.end(), [box](const QLabel* l) { return l->buddy() == box; }))
            continue;
        QLabel* nearest = nullptr;
        int nearestDistance = std::numeric_limits<int>::max();
        for (QLabel* label : labels) {
            if (label->buddy() != nullptr) continue;
            const std::optional<int> distance = labelDistance(label->geometry(), box->geometry());
            if (distance && *distance < nearestDistance) {
                nearest = label;
                nearestDistance = *distance;
            }
        }
        if (nearest == nullptr) continue;
        nearest->setBuddy(box);
        box->setAccessibleName(nameFrom(*nearest));
    }
}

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
        if (buddy() != nullptr) buddy()->setAccessibleName(nameFrom(*this));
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
