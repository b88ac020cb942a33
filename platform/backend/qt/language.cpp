#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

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

QString catalogueName(const std::string& language) {
    return QStringLiteral("zarvowin_") + QString::fromStdString(language) + QStringLiteral(".qm");
}

// Qt's texts are English already: only another language needs Qt's catalogue.
bool isEnglish(std::string_view language) {
    return language.substr(0, language.find('_')) == "en";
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
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        if (std::optional<std::string> language = spoken(list.substr(0, end), hasCatalogue)) return *language;
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    // A language of LANGUAGE that has no catalogue is passed over, to the locale's own.
    return spoken(locale, hasCatalogue).value_or("en");
}

QStringList CatalogueFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/../share/zarvowin/translations")),
            QString::fromLatin1(BuiltInCatalogues)};
}

QString CatalogueFile(const std::string& language) {
    const QString name = catalogueName(language);
    for (const QString& folder : CatalogueFolders()) {
        QString file = folder + QLatin1Char('/') + name;
        if (QFileInfo(file).isFile()) return file;
    }
    return {};
}

std::vector<std::string> BuiltInLanguages() {
    std::vector<std::string> languages;
    const QStringList names = QDir(QString::fromLatin1(BuiltInCatalogues))
                                  .entryList({QStringLiteral("zarvowin_*.qm")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        languages.push_back(name.mid(9, name.size() - 12).toStdString());
    return languages;
}

Translations::Translations()
    : language_(ChooseLanguage(LocaleEnvironment::OfProcess(), [](const std::string& language) {
          return !CatalogueFile(language).isEmpty();
      })) {
    if (language_ != SourceLanguage && !loadProgramCatalogue()) {
        // Without its catalogue the bar speaks its own language, and so does Qt beside it.
        std::fprintf(stderr, "%s: no catalogue of the language %s can be read; the texts stay Japanese\n",
                     program_invocation_short_name, language_.c_str());
        language_ = SourceLanguage;
    }
    // Qt's own texts (the file dialog's buttons and labels, the box's OK) in the bar's language, and
    // its locale for what Qt writes itself (the file dialog's sizes and dates) and for the fonts.
    QLocale::setDefault(QLocale(QString::fromStdString(language_)));
    if (!isEnglish(language_) && qt_.load(QStringLiteral("qtbase_") + QString::fromStdString(language_),
                                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
}

bool Translations::loadProgramCatalogue() {
    // A catalogue that a file overrides but cannot give is given by the next folder, at last by the
    // one built in.
    const QString name = catalogueName(language_);
    for (const QString& folder : CatalogueFolders()) {
        const QString file = folder + QLatin1Char('/') + name;
        if (!QFileInfo(file).isFile()) continue;
        if (program_.load(file)) {
            QCoreApplication::installTranslator(&program_);
            return true;
        }
        std::fprintf(stderr, "%s: the catalogue %s cannot be read\n", program_invocation_short_name,
                     file.toLocal8Bit().constData());
    }
    return false;
}

Translations::~Translations() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&program_);
    QLocale::setDefault(QLocale::system());
}

} // namespace vcl::qt
