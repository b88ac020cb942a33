// The language the bar speaks, chosen as gettext chooses it, and the catalogues that make Qt speak
// it: the program's own (zarvowin_<language>.qm, built into the program, or a file that adds or
// overrides one) and Qt's (qtbase_<language>.qm, for the file dialog's and the message box's own
// texts).
#pragma once

#include <QStringList>
#include <QTranslator>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::qt {

// The language's environment, as gettext reads it.
struct LocaleEnvironment {
    std::string language;   // LANGUAGE: a list of languages, separated by ':'
    std::string lcAll;      // LC_ALL
    std::string lcMessages; // LC_MESSAGES
    std::string lang;       // LANG

    static LocaleEnvironment OfProcess();
};

// The program's source language, which needs no catalogue.
inline constexpr std::string_view SourceLanguage = "ja";

// The bar's language: "ja" when the messages' locale (LC_ALL, else LC_MESSAGES, else LANG) is C,
// POSIX or not set (gettext then ignores LANGUAGE too); otherwise the first language of LANGUAGE,
// and after them the locale's, that is Japanese or has a catalogue (`hasCatalogue`, asked for
// "pt_BR" and then "pt"), as named by the catalogue; "en" when none is.
std::string ChooseLanguage(const LocaleEnvironment& environment,
                           const std::function<bool(const std::string&)>& hasCatalogue);

// Where the program's catalogues are looked for, first to last: the program's own folder, then
// share/zarvowin/translations beside its bin folder (in an installed copy and in the build tree
// alike), then the catalogues built into the program (BuiltInCatalogues). A file in a folder before
// overrides a catalogue of the same language after it.
QStringList CatalogueFolders();
inline constexpr const char* BuiltInCatalogues = ":/translations";

// The file of the program's catalogue for `language` (zarvowin_<language>.qm) in the first of
// CatalogueFolders that has one; empty when none has.
QString CatalogueFile(const std::string& language);

// The languages of the catalogues built into the program, sorted.
std::vector<std::string> BuiltInLanguages();

// Chooses the language for this process and installs its catalogues in the application for as long
// as this lives. A missing catalogue leaves the texts in the program's source language.
class Translations {
public:
    Translations();
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    const std::string& Language() const { return language_; }

private:
    bool loadProgramCatalogue();

    std::string language_;
    QTranslator program_;
    QTranslator qt_;
};

} // namespace vcl::qt
