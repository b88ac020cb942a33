#include "button_peer.h"

#include "button_layout.h"
#include "buttons.h"
#include "catalogue.h"
#include "glyph.h"
#include "text.h"

#include <QIcon>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vcl::qt {

namespace {

constexpr int StandardGlyphSize = 16;

} // namespace

ButtonPeer::ButtonPeer(TButton& button, QWidget& parent) : PeerOf(button, parent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { model_.Click(); });
}

void ButtonPeer::Mirror(Change what) {
    switch (what) {
    case Change::Caption:
        setText(ShownProgramText(model_, model_.Caption(), "a button's caption"));
        mirrorAccessibleName();
        break;
    case Change::Hint:
        mirrorAccessibleName();
        break;
    case Change::Glyph:
        if (auto* bitButton = dynamic_cast<TBitBtn*>(&model_)) glyph_ = GlyphPixmap(bitButton->Glyph());
        update();
        break;
    case Change::Style:
        update();
        break;
    default:
        ControlPeer::Mirror(what);
        break;
    }
}

void ButtonPeer::mirrorAccessibleName() {
    // A button with a caption is named by it (Qt's own name, mnemonics taken out), unless it shows a
    // hint of its own, which tells what the caption only hints at (three buttons called 設定, each of
    // its own link). One that shows a picture only would be an unnamed "button" to a screen reader,
    // so its hint names it.
    // Its own hint is named as the hint window shows it, through the application's OnShowHint.
    QString name;
    const bool ownHint = model_.ShowHint() && !model_.Hint().empty();
    const std::optional<std::string> shown = ownHint ? HintFor(model_) : std::nullopt;
    const std::optional<QString> hint =
        model_.Caption().empty() || ownHint ? ToQt(shown.value_or(model_.Hint())) : std::nullopt;
    if (hint) name = Translated(ContextOf(model_), *hint);
    if (accessibleName() != name) setAccessibleName(name);
}

void ButtonPeer::mouseReleaseEvent(QMouseEvent* event) {
    // Qt's own release repaints the button at once, synchronously, before it reports the click.
    if (event->button() != Qt::LeftButton || !isDown() || !hitButton(event->position().toPoint()))
        return PeerOf::mouseReleaseEvent(event);
    event->accept();
    setDown(false); // repainted when the loop comes to it
    model_.Click(); // may destroy this peer: nothing of it is touched after
}

QPixmap ButtonPeer::glyph() const {
    const auto* bitButton = dynamic_cast<const TBitBtn*>(&model_);
    if (bitButton == nullptr || !glyph_.isNull()) return glyph_;
    QStyle::StandardPixmap standard{};
    switch (bitButton->Kind()) {
    case TBitBtnKind::bkOK:
        standard = QStyle::SP_DialogOkButton;
        break;
    case TBitBtnKind::bkCancel:
        standard = QStyle::SP_DialogCancelButton;
        break;
    case TBitBtnKind::bkCustom:
        return {};
    }
    return style()
        ->standardIcon(standard, nullptr, this)
        .pixmap(QSize(StandardGlyphSize, StandardGlyphSize), devicePixelRatioF());
}

void ButtonPeer::paintEvent(QPaintEvent* event) {
    const auto* bitButton = dynamic_cast<const TBitBtn*>(&model_);
    if (bitButton == nullptr) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QPixmap picture = SharpAtRatio(glyph(), devicePixelRatioF());
    const QString caption = text();
    const QSize captionSize = caption.isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, caption);
    GlyphLayout layout =
        LayOutGlyph(size(), picture.deviceIndependentSize().toSize(), captionSize, bitButton->Margin());
    if (isDown()) {
        // A pressed button's face moves down and right, as the original buttons do.
        layout.glyph.translate(1, 1);
        layout.caption.translate(1, 1);
    }
    if (!picture.isNull())
        painter.drawPixmap(layout.glyph.topLeft(),
                           isEnabled() ? picture
                                       : style()->generatedIconPixmap(QIcon::Disabled, picture, &option));
    if (!caption.isEmpty())
        painter.drawItemText(layout.caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                             caption, QPalette::ButtonText);
}

} // namespace vcl::qt
