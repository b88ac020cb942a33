/*
 * Paints panels and bevels straight from their model controls. A Mirror call for a change of look
 * only schedules a repaint, and paintEvent then reads bevels, shape and caption afresh, so no copy
 * can go stale. Other changes go on to ControlPeer. Both peers share DrawBevel for single-line
 * edges and take their colours from the widget's palette.
 */
#include "bevel_peers.h"

#include "catalogue.h"

#include <QPainter>

namespace vcl::qt {

void DrawBevel(QPainter& painter, const QRect& rect, TPanelBevel bevel, const QPalette& palette) {
    if (bevel == TPanelBevel::bvNone || rect.isEmpty()) return;
    const bool raised = bevel == TPanelBevel::bvRaised;
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor& topLeft = raised ? light : shadow;
    const QColor& bottomRight = raised ? shadow : light;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    // Drawn after the light-side strips, so the top-right and bottom-left corner pixels take this
    // colour.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

PanelPeer::PanelPeer(TPanel& panel, QWidget& parent) : PeerOf(panel, parent) {
    setAutoFillBackground(true);
}

void PanelPeer::Mirror(Change what) {
    if (what == Change::Style || what == Change::Caption) return update();
    ControlPeer::Mirror(what);
}

void PanelPeer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QRect area = rect();
    DrawBevel(painter, area, model_.BevelOuter(), palette());
    // Each bevel present takes one pixel per side: a 100x50 panel with both leaves 96x46 for the
    // caption.
    if (model_.BevelOuter() != TPanelBevel::bvNone) area.adjust(1, 1, -1, -1);
    DrawBevel(painter, area, model_.BevelInner(), palette());
    if (model_.BevelInner() != TPanelBevel::bvNone) area.adjust(1, 1, -1, -1);
    if (!model_.Caption().empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter,
                         ShownProgramText(model_, model_.Caption(), "a panel's caption"));
    }
}

void BevelPeer::Mirror(Change what) {
    if (what == Change::Style) return update();
    ControlPeer::Mirror(what);
}

void BevelPeer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Every shape but bsBox gets the etched frame, where bvNone counts as lowered; in a box it
    // draws nothing.
    if (model_.Shape() == TBevelShape::bsBox) return DrawBevel(painter, rect(), model_.Style(), palette());
    // An etched frame, as Windows draws it: a rectangle in one colour, then one a pixel lower and
    // further right in the other; lowered is shadow first (a groove), raised light first (a ridge).
    const bool lowered = model_.Style() != TPanelBevel::bvRaised;
    painter.setBrush(Qt::NoBrush);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    painter.setPen(lowered ? shadow : light);
    // A one-pixel outline covers one pixel more than its rectangle each way: at width 100 this one
    // spans columns 0 to 98 and the next 1 to 99, just inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -2, -2));
    painter.setPen(lowered ? light : shadow);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace vcl::qt
