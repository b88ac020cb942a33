/*
 * Picks one language for the process from four environment variables and loads up to two Qt
 * translators for it. ChooseLanguage works on strings alone and asks about catalogues through a
 * callback, which the Translations constructor answers by looking for the file on disk. A
 * QCoreApplication must exist by then, since the catalogue folder is derived from the
 * application's path. The language is settled before Qt's own catalogue is looked up, so a
 * fallback to the source language governs both.
 */
#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vcl::qt {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable becomes an empty string, so unset and set-but-empty count alike from here
    // on.
    return value == nullptr ? std::string() : std::string(value);
}

// "de_DE.UTF-8@euro" as "de_DE": the codeset and the modifier name no other catalogue.
std::string languageAndTerritory(std::string_view locale) {
    return std::string(locale.substr(0, locale.find_first_of(".@")));
}

bool isCLocale(std::string_view locale) {
    const std::string name = languageAndTerritory(locale);
    return name.empty() || name == "C" || name == "POSIX";
}

// The language named by one locale or LANGUAGE entry: the source language, the name of a
// catalogue ("pt_BR", else "pt"), or nothing.
std::optional<std::string> spoken(std::string_view entry,
                                  const std::function<bool(const std::string&)>& hasCatalogue) {
    const std::string full = languageAndTerritory(entry);
    // "pt_BR.UTF-8" gives "pt_BR" above and "pt" here; without a '_' both are the same, and the
    // second catalogue lookup below is skipped.
    const std::string language = full.substr(0, full.find('_'));
    if (language.empty() || full == "C" || full == "POSIX") return std::nullopt;
    if (language == SourceLanguage) return std::string(SourceLanguage);
    if (hasCatalogue(full)) return full;
    if (language != full && hasCatalogue(language)) return language;
    return std::nullopt;
}

QString programCatalogue(const std::string& language) {
    return TranslationsFolder() + QStringLiteral("/zarvowin_") + QString::fromStdString(language) +
           QStringLiteral(".qm");
}

} // namespace

LocaleEnvironment LocaleEnvironment::OfProcess() {
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

std::string ChooseLanguage(const LocaleEnvironment& environment,
                           const std::function<bool(const std::string&)>& hasCatalogue) {
    std::string_view locale = environment.lcAll;
    if (locale.empty()) locale = environment.lcMessages;
    if (locale.empty()) locale = environment.lang;
    if (isCLocale(locale)) return std::string(SourceLanguage);
    std::string_view list = environment.language;
    // With "fr:de" and a catalogue for "de" alone, "fr" yields nothing, the list shrinks to "de"
    // and that is returned. An empty entry, as in "fr::de", is passed over.
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        if (std::optional<std::string> language = spoken(list.substr(0, end), hasCatalogue)) return *language;
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    // "en" is given here without asking hasCatalogue, so the caller must be ready for its
    // catalogue to be absent.
    if (!environment.language.empty()) return "en";
    return spoken(locale, hasCatalogue).value_or("en");
}

QString TranslationsFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/zarvowin/translations"));
}

Translations::Translations()
    : language_(ChooseLanguage(LocaleEnvironment::OfProcess(), [](const std::string& language) {
          return QFileInfo(programCatalogue(language)).isFile();
      })) {
    if (language_ != SourceLanguage) {
        if (program_.load(programCatalogue(language_))) {
            QCoreApplication::installTranslator(&program_);
        } else {
            // Without its catalogue the bar speaks its own language, and so does Qt beside it.
            std::fprintf(stderr, "%s: the catalogue %s cannot be read; the texts stay Japanese\n",
                         program_invocation_short_name,
                         programCatalogue(language_).toLocal8Bit().constData());
            // Set after the message, which still needs the failed name, and before Qt's catalogue
            // is chosen by it below.
            language_ = SourceLanguage;
        }
    }
    // Qt's own texts (the file dialog's buttons and labels, the box's OK) in the bar's language.
    if (qt_.load(QStringLiteral("qtbase_") + QString::fromStdString(language_),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
}

Translations::~Translations() {
    // Either translator may never have been installed; removing such a one only returns false.
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&program_);
}

} // namespace vcl::qt
