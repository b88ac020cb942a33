// The bar in the user's language: which language the environment chooses, every text of every
// window looked up in the catalogue where it reaches the screen, message boxes composed from their
// translated templates, Qt's own texts in the bar's language, and every text within its control.
#include "modal_answers.h"
#include "qt_fixture.h"

#include "Exec.h"
#include "Setini.h"
#include "button_layout.h"
#include "catalogue.h"
#include "environment.h"
#include "file_dialog.h"
#include "language.h"
#include "setexec.h"
#include "stdctrls.h"
#include "sysutils.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QTranslator>
#include <QUrl>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

using namespace vcl;
using qt_testing::MessageBoxAnswers;
using qt_testing::ProcessEventsUntil;

namespace {

// ---- which language --------------------------------------------------------------------------------

struct LanguageCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* spoken;
};

TEST(BarLanguage, IsChosenAsGettextOrdersTheEnvironmentJapaneseForCAndEnglishWithoutACatalogue) {
    // The catalogues that exist in this case: English, French and Brazilian Portuguese.
    const std::set<std::string> catalogues{"en", "fr", "pt_BR"};
    const LanguageCase cases[] = {
        {"", "", "", "", "ja"}, // nothing set: the C locale
        {"", "", "", "C", "ja"},
        {"", "", "", "C.UTF-8", "ja"},
        {"", "", "", "POSIX", "ja"},
        {"", "", "", "ja_JP.UTF-8", "ja"},
        {"", "", "", "ja_JP.SJIS", "ja"},
        {"", "", "", "en_US.UTF-8", "en"},
        {"", "", "", "en_GB", "en"},
        {"", "", "", "de_DE.UTF-8", "en"},      // no catalogue of its own
        {"", "", "", "fr_FR.UTF-8@euro", "fr"}, // a catalogue added later, by its language
        {"", "", "", "pt_BR.UTF-8", "pt_BR"},
        {"", "", "", "pt_PT.UTF-8", "en"},
        {"", "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ja"}, // LC_ALL first
        {"", "", "en_US.UTF-8", "ja_JP.UTF-8", "en"},            // then LC_MESSAGES, then LANG
        {"", "C", "", "en_US.UTF-8", "ja"},
        {"fr:en", "", "", "ja_JP.UTF-8", "fr"}, // LANGUAGE before them all
        {"de:ja", "", "", "en_US.UTF-8", "ja"}, // its first language with a catalogue, or Japanese
        // A language of LANGUAGE without a catalogue is passed over, to the locale's language:
        {"de_AT:de", "", "", "ja_JP.UTF-8", "ja"}, // Japanese, as gettext gives its source texts
        {"de", "", "", "fr_FR.UTF-8", "fr"},
        {"nl:de", "", "", "pt_BR.UTF-8", "pt_BR"},
        {"nl", "", "", "de_DE.UTF-8", "en"}, // and English when neither has one
        {":de::en_GB:", "", "", "fr_FR.UTF-8", "en"},
        {"en", "", "", "", "ja"}, // gettext ignores LANGUAGE in the C locale
        {"en", "C.UTF-8", "", "", "ja"},
        {"en", "POSIX", "", "de_DE", "ja"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll
                                        << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang);
        std::vector<std::string> asked;
        const std::string spoken =
            qt::ChooseLanguage({c.language, c.lcAll, c.lcMessages, c.lang}, [&](const std::string& name) {
                asked.push_back(name);
                return catalogues.contains(name);
            });
        EXPECT_EQ(spoken, c.spoken);
        // Japanese needs no catalogue, so none is looked for when it is chosen at once.
        if (std::string_view(c.lang).starts_with("ja") && !*c.language && !*c.lcAll && !*c.lcMessages) {
            EXPECT_TRUE(asked.empty());
        }
    }
}

// The real environment against the catalogues the program has: German is built in, Dutch is not.
TEST(BarLanguage, ALanguageWithoutACatalogueIsPassedOverToTheLocalesLanguage) {
    const auto has = [](const std::string& language) { return !qt::CatalogueFile(language).isEmpty(); };
    EXPECT_EQ(qt::ChooseLanguage({"nl", "", "", "ja_JP.UTF-8"}, has), "ja");
    EXPECT_EQ(qt::ChooseLanguage({"nl", "", "", "de_DE.UTF-8"}, has), "de");
    EXPECT_EQ(qt::ChooseLanguage({"nl:ko", "", "", "en_US.UTF-8"}, has), "ko");
    EXPECT_EQ(qt::ChooseLanguage({"", "", "", "nl_NL.UTF-8"}, has), "en");
}

TEST(BarLanguage, EveryCatalogueIsBuiltIntoTheProgram) {
    EXPECT_EQ(qt::BuiltInLanguages(),
              (std::vector<std::string>{"de", "en", "es", "fr", "it", "ko", "pt_BR", "ru", "zh_CN"}));
    for (const std::string& language : qt::BuiltInLanguages()) {
        SCOPED_TRACE(language);
        // Nothing beside the program in the build tree: each is found inside it.
        EXPECT_TRUE(qt::CatalogueFile(language).startsWith(QStringLiteral(":/")))
            << qt::CatalogueFile(language).toStdString();
        QTranslator translator;
        EXPECT_TRUE(translator.load(qt::CatalogueFile(language)));
        EXPECT_EQ(translator.language().replace('-', '_').toStdString(), language);
    }
}

// A catalogue beside the program overrides the built-in one of its language; one that cannot be
// read leaves the built-in one in use.
class CatalogueBesideTheProgram : public testing::Test {
protected:
    void SetUp() override {
        file_ =
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "zarvowin_de.qm";
        ASSERT_FALSE(std::filesystem::exists(file_)) << file_;
        environment_.Set("LANG", "de_DE.UTF-8");
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment_.Unset(name);
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::filesystem::path file_;
    testing_support::ScopedEnvironment environment_;
};

TEST_F(CatalogueBesideTheProgram, OverridesTheBuiltInOneAndABrokenOneIsPassedOver) {
    {
        const qt::Translations builtIn;
        EXPECT_EQ(builtIn.Language(), "de");
        EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("Beenden"));
    }
    // The English catalogue put in the German one's place.
    std::filesystem::copy_file(ZARVO_EN_CATALOGUE, file_);
    EXPECT_EQ(qt::CatalogueFile("de"), QString::fromStdString(file_.string()));
    {
        const qt::Translations overridden;
        EXPECT_EQ(overridden.Language(), "de");
        EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("Exit"));
    }
    testing_support::WriteBytes(file_, "not a catalogue");
    {
        const qt::Translations broken;
        EXPECT_EQ(broken.Language(), "de");
        EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("Beenden"));
    }
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("終了"));
}

// ---- the program in a language ---------------------------------------------------------------------

// The environment of a desktop in `lang`, set before the backend chooses its language.
class LocaleOf {
protected:
    explicit LocaleOf(const char* lang) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment_.Unset(name);
        environment_.Set("LANG", lang);
    }

private:
    testing_support::ScopedEnvironment environment_;
};

bool hasJapanese(const QString& text) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(japanese);
}

// Kana are the source's alone: a text of another language has none.
bool hasKana(const QString& text) {
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{ff65}-\\x{ff9f}]"));
    return text.contains(kana);
}

// Every control of `parent` and below, the form's own first.
void collect(const TWinControl& parent, std::vector<const TControl*>& out) {
    for (const TControl* child : parent.Controls()) {
        out.push_back(child);
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) collect(*container, out);
    }
}

class QtProgramIn : public LocaleOf, public qt_testing::QtProgramTest {
protected:
    explicit QtProgramIn(const char* lang) : LocaleOf(lang) {}

    // Every window shown as a person sees it: the general and entry dialogs, the version dialog,
    // and the linked-launch dialog after a drop.
    std::vector<TForm*> ShowEveryWindow() {
        Start();
        bar().K1Click(nullptr);
        bar().k5Click(nullptr);
        bar().K2Click(nullptr);
        Drop();
        zarvo::ApplicationState& state = zarvo::State();
        std::vector<TForm*> forms{&bar(), state.AboutBox, state.BtnBottomDlg, state.BtnRightDlg,
                                  state.BtnRightDlg1};
        for (TForm* form : forms)
            EXPECT_TRUE(ProcessEventsUntil([&] { return widget(*form) && widget(*form)->isVisible(); }))
                << form->Name();
        return forms;
    }

    void Drop() {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "language_test.txt";
        testing_support::WriteBytes(file, "x");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDropEvent drop(QPointF(60, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(QPoint(60, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &enter);
        QCoreApplication::sendEvent(widget(bar()), &drop);
        ASSERT_TRUE(ProcessEventsUntil([] { return zarvo::State().BtnBottomDlg->Visible(); }));
    }

    // What each shown text needs against the room its control gives it, in the control's own font:
    // its width (the version dialog's labels are lower than their fonts, as designed).
    // A button's face keeps 2 pixels of bevel on each side; a glyph button's caption goes right of
    // its glyph; a check box's text right of its box.
    void ExpectEveryTextFits(const std::vector<TForm*>& forms) {
        for (TForm* form : forms) {
            std::vector<const TControl*> controls;
            collect(*form, controls);
            for (const TControl* control : controls) {
                QWidget* shown = widget(*control);
                ASSERT_NE(shown, nullptr) << control->Name();
                SCOPED_TRACE(form->Name() + "." + control->Name());
                const QFontMetrics metrics = shown->fontMetrics();
                if (auto* button = qobject_cast<QPushButton*>(shown)) {
                    if (button->text().isEmpty()) continue;
                    const QSize caption = metrics.size(Qt::TextShowMnemonic, button->text());
                    const auto* glyphButton = dynamic_cast<const TBitBtn*>(control);
                    const bool glyphed =
                        glyphButton != nullptr && glyphButton->Kind() != TBitBtnKind::bkCustom;
                    const qt::GlyphLayout layout =
                        qt::LayOutGlyph(button->size(), glyphed ? QSize(16, 16) : QSize(), caption,
                                        glyphButton ? glyphButton->Margin() : -1);
                    const QRect face = button->rect().adjusted(2, 2, -2, -2);
                    EXPECT_TRUE(face.contains(layout.caption)) << button->text().toStdString() << ": needs "
                                                               << caption.width() << " in " << face.width();
                    if (glyphed) {
                        EXPECT_GE(layout.caption.left(), layout.glyph.right())
                            << button->text().toStdString();
                    }
                } else if (auto* box = qobject_cast<QCheckBox*>(shown)) {
                    QStyleOptionButton option;
                    option.initFrom(box);
                    const int textLeft =
                        box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
                    EXPECT_LE(textLeft + metrics.horizontalAdvance(box->text()), box->width())
                        << box->text().toStdString();
                    EXPECT_LE(metrics.height(), box->height());
                } else if (auto* label = qobject_cast<QLabel*>(shown)) {
                    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
                        << label->text().toStdString();
                }
            }
            // The title between the window manager's icon and its buttons, in the window's font.
            const QWidget* window = widget(*form);
            // Also run at two device pixels per pixel (QT_SCALE_FACTOR=2), where text is measured
            // and rounded at that resolution.
            if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
                EXPECT_EQ(window->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
            }
            EXPECT_LE(window->fontMetrics().horizontalAdvance(window->windowTitle()), window->width() - 60)
                << window->windowTitle().toStdString();
        }
    }

    // The texts that a person sees and a screen reader reads on every shown window.
    QStringList ShownTexts(const std::vector<TForm*>& forms) const {
        QStringList texts;
        for (TForm* form : forms) {
            texts.push_back(widget(*form)->windowTitle());
            std::vector<const TControl*> controls;
            collect(*form, controls);
            for (const TControl* control : controls) {
                QWidget* shown = widget(*control);
                if (auto* button = qobject_cast<QAbstractButton*>(shown)) texts.push_back(button->text());
                if (auto* label = qobject_cast<QLabel*>(shown)) texts.push_back(label->text());
                if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown))
                    texts.push_back(accessible->text(QAccessible::Name));
            }
        }
        return texts;
    }
};

class QtInEnglish : public QtProgramIn {
protected:
    QtInEnglish() : QtProgramIn("en_US.UTF-8") {}
};

class QtInJapanese : public QtProgramIn {
protected:
    QtInJapanese() : QtProgramIn("ja_JP.UTF-8") {}
};

TEST_F(QtInEnglish, EveryWindowSpeaksEnglishToTheEyeAndToTheScreenReader) {
    EXPECT_EQ(desktop->Language(), "en");
    const std::vector<TForm*> forms = ShowEveryWindow();
    const QStringList texts = ShownTexts(forms);
    for (const QString& text : texts)
        EXPECT_FALSE(hasJapanese(text)) << text.toStdString();
    for (const char* expected : {"Linked launch", "Unassigned", "Default application", "Start editor",
                                 "Linked application 1 settings", "Linked application 3 settings", "Stop",
                                 "Launcher button 1 settings", "Title:", "Browse", "Clear", "Cancel",
                                 "Dialog", "Save the current position.", "Always show in front.",
                                 "Version information", "(Prototype No. 4)", "Settings"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // The model keeps the program's own texts, as the program compares and stores them.
    EXPECT_EQ(zarvo::State().BtnBottomDlg->button1->Caption(), Ansi("未指定"));
    EXPECT_EQ(zarvo::State().BtnRightDlg1->CheckBox2->Caption(), Ansi("つねに手前に表示する。"));
}

TEST_F(QtInEnglish, TitlesThePersonGaveShowAsTheyAre) {
    Store("[RUN1]\nTitle=メモ帳\nFile=/bin/true\n[.txt]\nTitle1=辞書\nFile1=/bin/true\n");
    ShowEveryWindow();
    EXPECT_EQ(qobject_cast<QPushButton*>(widget(*zarvo::State().BtnBottomDlg->button1))->text(),
              QStringLiteral("辞書"));
    EXPECT_EQ(qobject_cast<QPushButton*>(widget(*zarvo::State().BtnBottomDlg->button2))->text(),
              QStringLiteral("Unassigned"));
    QWidget* launcher = widget(*bar().button1);
    const QPoint inside(5, 5);
    QHelpEvent event(QEvent::ToolTip, inside, launcher->mapToGlobal(inside));
    QCoreApplication::sendEvent(launcher, &event);
    ASSERT_TRUE(ProcessEventsUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("メモ帳"));
    QToolTip::hideText();
}

// Japanese, the source, and every language whose catalogue the program carries.
std::vector<std::string> everyLanguage() {
    std::vector<std::string> languages{std::string(qt::SourceLanguage)};
    for (const std::string& language : qt::BuiltInLanguages())
        languages.push_back(language);
    return languages;
}

class QtInEachLanguage : public QtProgramIn, public testing::WithParamInterface<std::string> {
protected:
    QtInEachLanguage() : QtProgramIn((GetParam() + ".UTF-8").c_str()) {}
};

TEST_P(QtInEachLanguage, EveryTextFitsItsControl) {
    EXPECT_EQ(desktop->Language(), GetParam());
    ExpectEveryTextFits(ShowEveryWindow());
}

// The box that says why a desktop entry was refused the dropped file is whole on the screen in every
// language, with all of its text, also for an entry whose path is long and has no blank to break at.
TEST_P(QtInEachLanguage, TheBoxOfAnEntryRefusedTheFileFitsTheScreenWithAllItsText) {
    const testing_support::TempDir folder;
    std::filesystem::path entry = folder.path();
    while (entry.string().size() < 200)
        entry /= "a-folder-with-a-long-name";
    std::filesystem::create_directories(entry);
    entry /= "quoted.desktop";
    testing_support::WriteBytes(entry, "[Desktop Entry]\nType=Application\nExec=sh -c \"cat %f\"\n");
    Store("[.txt]\nFile1=" + entry.string() + "\n");
    Start();
    Drop();
    QString text;
    QRect box, screen;
    QSize label, labelNeeds;
    qt_testing::WhenOpen<QMessageBox>([&](QMessageBox& shown) {
        ProcessEventsUntil([&] { return shown.isVisible(); });
        text = shown.text();
        box = shown.frameGeometry();
        screen = shown.screen()->availableGeometry();
        if (const auto* words = shown.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            label = words->size();
            labelNeeds = {words->minimumSizeHint().width(), words->heightForWidth(words->width())};
        }
        shown.buttons().front()->click();
    });
    zarvo::State().BtnBottomDlg->button1->Click();
    EXPECT_TRUE(text.contains(QString::fromStdString(entry.string()))) << text.toStdString();
    EXPECT_EQ(hasKana(text), GetParam() == qt::SourceLanguage) << text.toStdString();
    EXPECT_TRUE(screen.contains(box))
        << box.width() << "x" << box.height() << " on " << screen.width() << "x" << screen.height();
    ASSERT_FALSE(label.isEmpty()) << "the box has no label";
    EXPECT_LE(labelNeeds.width(), label.width());
    EXPECT_LE(labelNeeds.height(), label.height());
}

// No text of another language keeps a kana of the source: the whole catalogue is in use, in every
// window, for the eye and for the screen reader.
TEST_P(QtInEachLanguage, EveryWindowSpeaksTheLanguage) {
    if (GetParam() == qt::SourceLanguage) {
        EXPECT_EQ(desktop->Language(), "ja");
        return;
    }
    ASSERT_EQ(desktop->Language(), GetParam());
    const QStringList texts = ShownTexts(ShowEveryWindow());
    EXPECT_GT(texts.size(), 40);
    for (const QString& text : texts)
        EXPECT_FALSE(hasKana(text)) << text.toStdString();
    // The three settings buttons of the linked-launch dialog, each named after its link.
    QStringList names;
    for (const TControl* button : {zarvo::State().BtnBottomDlg->Button5, zarvo::State().BtnBottomDlg->Button6,
                                   zarvo::State().BtnBottomDlg->Button7})
        names.push_back(QAccessible::queryAccessibleInterface(widget(*button))->text(QAccessible::Name));
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(" / ").toStdString();
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_TRUE(names[slot - 1].contains(QString::number(slot))) << names[slot - 1].toStdString();
    // Qt's own texts too, from Qt's catalogue of the language (English needs none).
    QFileDialog box;
    qt::SetUpFileDialog(box, *zarvo::State().BtnRightDlg->digopen);
    auto* buttons = box.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    const QString cancel = buttons->button(QDialogButtonBox::Cancel)->text().remove('&');
    EXPECT_EQ(cancel == QStringLiteral("Cancel"), GetParam() == "en") << cancel.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, QtInEachLanguage, testing::ValuesIn(everyLanguage()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(QtInEnglish, TheMenuTheHintsAndTheFileDialogSpeakEnglish) {
    Start();
    QStringList items;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions())
            items.push_back(action->text());
        menu->close();
    });
    bar().BitBtn1Click(nullptr);
    EXPECT_EQ(items, QStringList({"Settings", "Title bar", "Launcher 1 settings", "Launcher 2 settings",
                                  "Launcher 3 settings", "Launcher 4 settings", "Show version", "Exit"}));

    // The settings button shows a picture only: its hint names it to a screen reader.
    QAccessibleInterface* settings = QAccessible::queryAccessibleInterface(widget(*bar().BitBtn1));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text(QAccessible::Name), QStringLiteral("Settings"));
    // The hints as the bar shows them, each on one line within the screen from the bar's corner.
    for (const auto& [control, expected] :
         {std::pair<const TControl*, const char*>{bar().BitBtn1, "Settings"},
          {bar().button1, "Please drop a file here"}}) {
        QWidget* shown = widget(*control);
        const QPoint inside(5, 5);
        QHelpEvent event(QEvent::ToolTip, inside, shown->mapToGlobal(inside));
        QCoreApplication::sendEvent(shown, &event);
        ASSERT_TRUE(ProcessEventsUntil([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(expected));
        EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(QToolTip::text()),
                  shown->screen()->geometry().width() - shown->mapToGlobal(inside).x());
        QToolTip::hideText();
    }

    QFileDialog box;
    qt::SetUpFileDialog(box, *zarvo::State().BtnRightDlg1->OpenDialog1);
    EXPECT_EQ(box.nameFilters(), QStringList({"*.EXE;*.COM (*.exe *.com)", "*.EXE (*.exe)", "*.COM (*.com)",
                                              "All files (*.*) (*)"}));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Open"));
}

TEST_F(QtInJapanese, QtsOwnTextsOfTheFileDialogAreJapanese) {
    Start();
    QFileDialog box;
    qt::SetUpFileDialog(box, *zarvo::State().BtnRightDlg->digopen);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("開く"));
    auto* buttons = box.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(box.nameFilters().back(), QStringLiteral("すべてのファイル(*.*) (*)"));
}

TEST_F(QtInEnglish, MessagesAreComposedFromTheirTranslatedTemplatesWithTheirArgumentsAsTheyAre) {
    // A stored position that is a program text word for word is still only an argument.
    Store("[CONFIG]\nTOP=設定\n");
    {
        MessageBoxAnswers boxes;
        zarvo::StartUp();
        Application->MainForm()->Show();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.Texts().empty(); }));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("'設定' is not a valid integer value.")});
    }
    std::filesystem::remove(ini_);
    std::filesystem::create_directory(ini_); // a folder in the settings file's place
    MessageBoxAnswers boxes;
    bar().button2Click(nullptr);
    zarvo::State().BtnRightDlg->Edit1->SetText("a\nb");
    zarvo::State().BtnRightDlg->Edit2->SetText("/bin/true");
    bar().k5Click(nullptr);
    zarvo::State().BtnRightDlg->Edit1->SetText("a\nb");
    zarvo::State().BtnRightDlg->OKBtn->Click();
    zarvo::State().BtnRightDlg->Edit1->SetText(std::string(300, 'x'));
    zarvo::State().BtnRightDlg->Edit2->SetText(std::string(300, 'x'));
    zarvo::State().BtnRightDlg->OKBtn->Click();
    zarvo::State().BtnRightDlg->Edit1->SetText("true");
    zarvo::State().BtnRightDlg->Edit2->SetText("/bin/true");
    zarvo::State().BtnRightDlg->OKBtn->Click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return boxes.Texts().size() >= 4; }));
    std::filesystem::remove(ini_);
    const QString file = QString::fromStdString(ini_.string());
    EXPECT_EQ(boxes.Texts(),
              QStringList({QStringLiteral("This launcher button is not assigned"),
                           QStringLiteral("A text with a line break cannot be saved in the settings file."),
                           QStringLiteral("The file name is too long (255 bytes at most)."),
                           QStringLiteral("Could not save to the settings file \u201c") + file +
                               QStringLiteral("\u201d: a folder of the same name is in its place.")}));
}

} // namespace
