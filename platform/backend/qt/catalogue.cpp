#include "catalogue.h"

#include "forms.h"
#include "text.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace vcl::qt {

std::string_view ContextOf(const TComponent& shownBy) {
    for (const TComponent* c = &shownBy; c != nullptr; c = c->Owner())
        if (dynamic_cast<const TForm*>(c) != nullptr) return c->Name();
    return shownBy.Name();
}

QString Translated(std::string_view context, const QString& source) {
    if (source.isEmpty()) return source;
    const std::string key(context);
    const QByteArray utf8 = source.toUtf8();
    // Without a catalogue for the context and text, translate gives the source text back.
    return QCoreApplication::translate(key.c_str(), utf8.constData());
}

QString ShownProgramText(const TComponent& shownBy, std::string_view source, std::string_view what) {
    return Translated(ContextOf(shownBy), ShownText(source, what));
}

QString ShownMessage(const MessageText& text) {
    QString shown = ShownText(text.Source(), "a message box");
    if (text.IsVerbatim()) return shown;
    shown = Translated(MessagesContext, shown);
    if (text.Args().empty()) return shown;
    // Filled as the model fills it, in one pass, so that an argument is never taken for a template.
    std::vector<std::string> args;
    for (const MessageText& arg : text.Args())
        args.push_back(ShownMessage(arg).toStdString());
    const std::string filled = ComposeText(shown.toStdString(), args);
    return QString::fromUtf8(filled.data(), static_cast<qsizetype>(filled.size()));
}

} // namespace vcl::qt
