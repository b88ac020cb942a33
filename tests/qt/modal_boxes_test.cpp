// The modal boxes of the Qt backend, answered while they are open: the message box, the file-open
// dialog with its filter, start and default extension, and a name the code page cannot hold.
#include "qt_fixture.h"

#include "dialogs.h"
#include "file_dialog.h"
#include "file_filter.h"
#include "file_helpers.h"
#include "modal_answers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vcl;
using qt_testing::ProcessEventsUntil;
using qt_testing::WhenOpen;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The names that the dialog's file list shows in its current folder, once it shows at least
// `expected` (the folder is read in the background) and nothing more came for a moment.
QStringList listedNames(QFileDialog& box, int expected) {
    auto* model = box.findChild<QFileSystemModel*>();
    // Without the model the list is empty, so the caller's comparison fails instead of a null
    // pointer being followed.
    if (model == nullptr) return {};
    const QModelIndex folder = model->index(box.directory().absolutePath());
    // The result of the wait is not checked: if too few rows arrive, the short list goes back and
    // the caller's comparison reports it.
    ProcessEventsUntil([&] { return model->rowCount(folder) >= expected; });
    // Stopping at `expected` rows would miss a file that the filter should have kept out but that
    // arrives a little later, so surplus rows get time to show up.
    qt_testing::ProcessEventsFor(std::chrono::milliseconds(200));
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row)
        names.push_back(model->index(row, 0, folder).data().toString());
    // The sort is case-sensitive, with capitals before small letters: "LOUD.EXE" comes before
    // "tool.exe" and "foo.EXE" before "foo.exe". Expected lists must be written in that order.
    names.sort();
    return names;
}

// The dialog's list of filter choices.
QComboBox& filterCombo(QFileDialog& box) {
    // This is the object name inside Qt's own dialog widgets, so the lookup works only while the
    // dialog is drawn by Qt and not by the platform.
    auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (combo == nullptr) throw std::runtime_error("the file dialog has no filter choices");
    return *combo;
}

QStringList itemTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i));
    return texts;
}

using QtModalBoxes = qt_testing::QtProgramTest;

TEST_F(QtModalBoxes, TheMessageBoxShowsCaptionTextAndIconWithOneOKButtonCentredOnTheScreen) {
    QString title, text;
    // The starting values differ from what is expected below, so an answer that never ran cannot
    // pass the checks.
    QMessageBox::Icon icon{};
    int buttons = 0;
    QPoint centre;
    // The answer has to be queued before MessageBox is called, because that call returns only when
    // the box is closed. The lambda fills the locals above, and they are checked after the call.
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = static_cast<int>(box.buttons().size());
        // The box can be the active modal widget before it is on the screen, and its frame has its
        // place only once shown. The click comes last because it ends the box.
        ProcessEventsUntil([&] { return box.isVisible(); });
        centre = box.frameGeometry().center();
        box.buttons().front()->click();
    });
    EXPECT_EQ(desktop->MessageBox("'x' は整数ではありません。", "Zarvo for Windows",
                                  win16::MB_OK | win16::MB_ICONERROR),
              win16::IDOK);
    EXPECT_EQ(title, QStringLiteral("Zarvo for Windows"));
    EXPECT_EQ(text, QStringLiteral("'x' は整数ではありません。"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    // The distance is |dx| + |dy|, and a few pixels are allowed for rounding and the frame: an
    // offset of (2, 1) counts 3 and passes.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
}

TEST_F(QtModalBoxes, TheFileDialogStartsAtTheLastFileWithTheChosenFilterMatchingWithoutRegardToCase) {
    TempDir folder;
    // Each name tells one mistake apart: LOUD.EXE is missing if case matters, setup.com appears if
    // the first filter is taken instead of the second, and notes.txt if the third is.
    for (const char* name : {"tool.exe", "LOUD.EXE", "setup.com", "notes.txt"})
        WriteBytes(folder / name, "x");
    TOpenDialog dialog(nullptr);
    dialog.Filter = "*.EXE;*.COM|*.exe;*.com|*.EXE|*.exe|すべてのファイル(*.*)|*.*";
    dialog.FilterIndex = 2;
    dialog.DefaultExt = "exe";
    dialog.FileName = (folder / "tool.exe").string();
    QStringList filters, listed;
    QString choiceShown, folderShown, suffix;
    WhenOpen<QFileDialog>([&](QFileDialog& box) {
        filters = box.nameFilters();
        choiceShown = filterCombo(box).currentText();
        folderShown = box.directory().absolutePath();
        suffix = box.defaultSuffix();
        listed = listedNames(box, 2);
        // Everything must be read before this line; rejecting ends the dialog and makes
        // OpenFileDialog return no name.
        box.reject();
    });
    EXPECT_EQ(desktop->OpenFileDialog(dialog), std::nullopt); // cancelled
    // Semicolons between patterns become blanks, and *.* becomes *, which also takes names without
    // a dot.
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("*.EXE;*.COM (*.exe *.com)"), QStringLiteral("*.EXE (*.exe)"),
                           QStringLiteral("すべてのファイル(*.*) (*)")}));
    // The list shows the bare description, although the name filter behind it carries its patterns
    // in brackets.
    EXPECT_EQ(choiceShown, QStringLiteral("*.EXE"));
    EXPECT_EQ(folderShown, QString::fromStdString(folder.path().string()));
    EXPECT_EQ(suffix, QStringLiteral("exe"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("LOUD.EXE"), QStringLiteral("tool.exe")}));
}

TEST_F(QtModalBoxes, TheFilterChoicesReadAsTheProgramNamesThemAndShowTheFilesOfTheirPatterns) {
    TempDir folder;
    // Two of the names differ only in case, so the test needs a file system that keeps them as two
    // files.
    for (const char* name : {"foo.EXE", "foo.exe", "foo.txt", "setup.com"})
        WriteBytes(folder / name, "x");
    struct Case {
        const char* filter;
        int filterIndex;
        QStringList shown;  // the choices, as the list reads
        QStringList listed; // the files of the chosen one
    };
    const QStringList programChoices = {QStringLiteral("*.EXE"), QStringLiteral("*.COM"),
                                        QStringLiteral("すべてのファイル(*.*)")};
    const Case cases[] = {
        {"*.EXE|*.exe|*.COM|*.com|すべてのファイル(*.*)|*.*",
         1,
         programChoices,
         {QStringLiteral("foo.EXE"), QStringLiteral("foo.exe")}},
        {"*.EXE|*.exe|*.COM|*.com|すべてのファイル(*.*)|*.*",
         2,
         programChoices,
         {QStringLiteral("setup.com")}},
        {"*.EXE|*.exe|*.COM|*.com|すべてのファイル(*.*)|*.*",
         3,
         programChoices,
         {QStringLiteral("foo.EXE"), QStringLiteral("foo.exe"), QStringLiteral("foo.txt"),
          QStringLiteral("setup.com")}},
        // Choices of the same name are still told apart by their numbers.
        {"Programs|*.exe|Programs|*.com",
         2,
         {QStringLiteral("Programs"), QStringLiteral("Programs")},
         {QStringLiteral("setup.com")}},
        {"|*.txt", 1, {QStringLiteral("*.txt")}, {QStringLiteral("foo.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter << " #" << c.filterIndex);
        TOpenDialog dialog(nullptr);
        dialog.Filter = c.filter;
        dialog.FilterIndex = c.filterIndex;
        dialog.InitialDir = folder.path().string();
        // The box is set up directly and shown without a modal loop, so it can be examined in
        // line, with no queued answer. Each case gets a fresh one.
        QFileDialog box;
        vcl::qt::SetUpFileDialog(box, dialog);
        box.show();
        EXPECT_EQ(itemTexts(filterCombo(box)), c.shown);
        // FilterIndex counts from 1 and the list from 0, so index 2 is row 1. For the two choices
        // named "Programs" the row is the only thing here that tells them apart.
        EXPECT_EQ(filterCombo(box).currentIndex(), c.filterIndex - 1);
        EXPECT_EQ(listedNames(box, static_cast<int>(c.listed.size())), c.listed);
    }
}

TEST_F(QtModalBoxes, AChosenNameComesBackWhole_ATypedOneWithTheDefaultExtension) {
    TempDir folder;
    WriteBytes(folder / "tool.exe", "x");
    TOpenDialog dialog(nullptr);
    dialog.Filter = "*.EXE|*.exe";
    dialog.DefaultExt = "exe";
    dialog.FileName = (folder / "tool.exe").string();
    struct Case {
        const char* typed;
        std::string chosen;
    };
    // "tool.exe" has an extension and stays as it is; "newtool" has none and gets "exe". Both are
    // resolved against the folder of FileName.
    const Case cases[] = {{"tool.exe", (folder / "tool.exe").string()},
                          {"newtool", (folder / "newtool.exe").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        WhenOpen<QFileDialog>([&](QFileDialog& box) {
            box.selectFile(QString::fromUtf8(c.typed));
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast;
            // the call is virtual and still runs the file dialog's own version.
            static_cast<QDialog&>(box).accept(); // the dialog's Open button
        });
        EXPECT_EQ(desktop->OpenFileDialog(dialog), c.chosen);
    }
}

TEST(FileFilter, BecomesQtNameFiltersKeepingTheChoicesNumbers) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Descriptions and patterns alternate between the bars. In the fourth case "*.a; *.b ;;*.a"
    // splits into *.a, *.b, an empty piece and *.a again, leaving two patterns, and "B" has no
    // pattern part and yields no choice.
    const Case cases[] = {
        {"", {}},
        {"Programs|*.EXE", {QStringLiteral("Programs (*.EXE)")}},
        {"All (*.*)|*.*", {QStringLiteral("All (*.*) (*)")}},
        {"A|*.a; *.b ;;*.a|B",
         {QStringLiteral("A (*.a *.b)")}}, // blanks and repeats go, a lone description too
        {"Empty||Two|*.2",
         {QStringLiteral("Empty (*)"), QStringLiteral("Two (*.2)")}}, // the second stays second
        {"|*.txt", {QStringLiteral("*.txt (*.txt)")}},                // shown by its patterns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(vcl::qt::NameFiltersOf(c.filter), c.expected);
    }
    // The leading dot is dropped, so that the suffix joins a name with a single dot.
    EXPECT_EQ(vcl::qt::DefaultSuffixOf(".exe"), QStringLiteral("exe"));
}

TEST(FileFilter, ChoicesCountFromOneAndAnIndexOutsideTakesTheFirst) {
    struct Case {
        int filterIndex, choices, expected;
    };
    // The result is a row counted from 0: 3 of 3 gives 2, while 0 and 4 lie outside 1 to 3 and
    // give 0.
    for (const Case& c : {Case{1, 3, 0}, Case{3, 3, 2}, Case{0, 3, 0}, Case{4, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.filterIndex << " of " << c.choices);
        EXPECT_EQ(vcl::qt::FilterChoice(c.filterIndex, c.choices), c.expected);
    }
}

using QtModalBoxesCp932 = QtModalBoxes;

TEST_F(QtModalBoxesCp932, ANameThatTheCodePageCannotHoldIsRefusedWithAnErrorBox) {
    TempDir folder;
    // The katakana exist in code page 932 and the emoji does not, so that one character is what
    // makes the name unusable.
    const std::string name = (folder / "ツール😀.exe").string();
    // The file really exists, so the refusal cannot come from a missing file.
    WriteBytes(name, "x");
    TOpenDialog dialog(nullptr);
    dialog.Filter = "*.EXE|*.exe";
    QString errorText;
    QMessageBox::Icon errorIcon{};
    WhenOpen<QFileDialog>([&](QFileDialog& box) {
        // The answer to the error box is queued before accept() sets off the refusal. While the
        // file dialog is still the active modal widget the cast to QMessageBox gives null, and the
        // wait goes on.
        WhenOpen<QMessageBox>([&](QMessageBox& error) {
            errorText = error.text();
            errorIcon = error.icon();
            error.accept();
        });
        box.selectFile(QString::fromStdString(name));
        static_cast<QDialog&>(box).accept();
    });
    EXPECT_EQ(desktop->OpenFileDialog(dialog), std::nullopt);
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_EQ(errorIcon, QMessageBox::Critical);
}

} // namespace
