// The one place where the program's texts are looked up in the catalogue of the bar's language, as
// they reach the screen: captions, window titles, menu items, labels, hints, accessible names, the
// file dialog's filter names and the message boxes. The model keeps the program's source texts;
// what the person typed or stored (edit boxes, file names, titles) reaches the screen as it is,
// unless it is word for word one of the program's own texts in the same window.
#pragma once

#include "texts.h"

#include <QString>

#include <string_view>

namespace vcl {
class TComponent;
}

namespace vcl::qt {

// The catalogue's context of a text that `shownBy` shows: the name of its form (the component
// itself, or the first form among its owners).
std::string_view ContextOf(const TComponent& shownBy);

// `source` (a text of the model in the active code page) as `shownBy` shows it: its translation in
// the context of its form, else the text itself. `what` names it in the journal line of a text
// that does not convert (which is then empty).
QString ShownProgramText(const TComponent& shownBy, std::string_view source, std::string_view what);

// A message box's text: its template translated in the message boxes' context and filled with its
// arguments, each shown the same way; verbatim parts as they are.
QString ShownMessage(const MessageText& text);

// A text already in Qt's form, translated in `context` (unchanged when the catalogue lacks it).
QString Translated(std::string_view context, const QString& source);

} // namespace vcl::qt
