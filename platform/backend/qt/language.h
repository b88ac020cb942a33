// The language the bar speaks, chosen as gettext chooses it, and the catalogues that make Qt speak
// it: the program's own (zarvowin_<language>.qm, beside the program's share folder) and Qt's
// (qtbase_<language>.qm, for the file dialog's and the message box's own texts).
#pragma once

#include <QTranslator>

#include <functional>
#include <string>
#include <string_view>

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

// The bar's language: "ja" when the messages' locale (LC_ALL, else LC_MESSAGES, else LANG) is
// Japanese, C, POSIX or not set (gettext then ignores LANGUAGE too); otherwise the first language of
// LANGUAGE, else of that locale, that is Japanese or has a catalogue (`hasCatalogue`, asked for
// "pt_BR" and then "pt"), as named by the catalogue; "en" when none has.
std::string ChooseLanguage(const LocaleEnvironment& environment,
                           const std::function<bool(const std::string&)>& hasCatalogue);

// Where the program's catalogues are: share/zarvowin/translations beside the program's bin folder,
// in an installed copy and in the build tree alike.
QString TranslationsFolder();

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
    std::string language_;
    QTranslator program_;
    QTranslator qt_;
};

} // namespace vcl::qt
