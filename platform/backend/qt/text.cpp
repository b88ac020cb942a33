/*
 * Converts both ways through UTF-8, so a text that fails the code page step comes back as nullopt;
 * ShownText alone turns that into an empty string.
 */
#include "text.h"

#include "kernel/codepage.h"

#include <cerrno>
#include <cstdio>

namespace vcl::qt {

std::optional<QString> ToQt(std::string_view ansi) {
    const std::optional<std::string> utf8 = win16::ToUtf8(ansi);
    if (!utf8) return std::nullopt;
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

std::optional<std::string> FromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return win16::FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString ShownText(std::string_view ansi, std::string_view where) {
    if (std::optional<QString> text = ToQt(ansi)) return *std::move(text);
    // `where` is a view with no promise of a closing NUL, hence %.*s with its length.
    std::fprintf(stderr, "%s: the text of %.*s is not valid in code page %u and is not shown\n",
                 program_invocation_short_name, static_cast<int>(where.size()), where.data(),
                 static_cast<unsigned>(win16::ActiveCodePage()));
    return {};
}

} // namespace vcl::qt
