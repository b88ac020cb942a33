#include "file_filter.h"

#include "catalogue.h"
#include "text.h"

namespace vcl::qt {

namespace {

QStringList splitKeepingEmpty(const QString& text, QChar separator) {
    return text.split(separator, Qt::KeepEmptyParts);
}

QString patternsOf(const QString& list) {
    QStringList patterns;
    for (QString pattern : splitKeepingEmpty(list, u';')) {
        pattern = pattern.trimmed();
        if (pattern.isEmpty()) continue;
        if (pattern == u"*.*") pattern = QStringLiteral("*");
        if (!patterns.contains(pattern)) patterns.push_back(pattern);
    }
    return patterns.join(u' ');
}

} // namespace

QStringList NameFiltersOf(std::string_view filter, std::string_view context) {
    const QStringList parts = splitKeepingEmpty(ShownText(filter, "a file dialog's filter"), u'|');
    QStringList filters;
    // A description without patterns at the end is ignored, as the original dialog does. An empty
    // pattern list stays a choice (showing everything) so that the choices keep their numbers.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = patternsOf(parts[i + 1]);
        if (patterns.isEmpty()) patterns = QStringLiteral("*");
        // Always "name (patterns)": the dialog shows the part before the parentheses. A choice
        // without a name is shown by its patterns rather than as an empty line.
        QString description = Translated(context, parts[i].trimmed());
        if (description.isEmpty()) description = patterns;
        filters.push_back(description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

int FilterChoice(int filterIndex, int count) {
    return filterIndex >= 1 && filterIndex <= count ? filterIndex - 1 : 0;
}

QString DefaultSuffixOf(std::string_view defaultExt) {
    QString suffix = ShownText(defaultExt, "a file dialog's default extension").trimmed();
    while (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    return suffix;
}

} // namespace vcl::qt
