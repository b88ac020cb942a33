// Texts between the model (byte strings in the active code page) and Qt (QString). A text that the
// other side cannot represent is never replaced by look-alike characters: it is nothing, and the
// caller decides what nothing means.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vcl::qt {

std::optional<QString> ToQt(std::string_view ansi);
std::optional<std::string> FromQt(const QString& text);

// A model text to show: the text, or an empty one when the code page bytes do not convert. The
// failure is written to stderr, naming `where`; callers convert only when the model's text
// changes, so each bad text is reported once.
QString ShownText(std::string_view ansi, std::string_view where);

} // namespace vcl::qt
