#include "file_dialog.h"

#include "catalogue.h"
#include "file_filter.h"
#include "forms.h"
#include "message_box.h"
#include "sysutils.h"
#include "text.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vcl::qt {

namespace {

constexpr QChar ReplacementCharacter = QChar(0xFFFD);

void startAt(QFileDialog& box, const TOpenDialog& dialog) {
    const QString initial = ShownText(dialog.InitialDir, "a file dialog's folder");
    const QString last = ShownText(dialog.FileName, "a file dialog's file name");
    if (last.isEmpty()) {
        if (!initial.isEmpty()) box.setDirectory(initial);
        return;
    }
    const QFileInfo file(last);
    if (last.contains(u'/'))
        box.setDirectory(file.absolutePath());
    else if (!initial.isEmpty())
        box.setDirectory(initial);
    box.selectFile(file.fileName());
}

// Chooses the filter by its number. QFileDialog selects a filter by the name it shows, which finds
// the first of several choices of the same name; the filter combo box is then set by hand, as a
// user's choice of it would be.
void chooseFilter(QFileDialog& box, const QStringList& filters, int index) {
    box.selectNameFilter(filters[index]);
    auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (combo == nullptr || combo->currentIndex() == index) return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The name itself cannot be part of a text in the code page, so the box says what happened to it.
void refuse(bool stayOnTop) {
    const std::string caption = Application != nullptr ? Application->Title() : std::string();
    RunMessageBox(
        ProgramText("Messages", "選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。"),
        caption, win16::MB_OK | win16::MB_ICONERROR, stayOnTop);
}

// Qt gives every name typed without an extension the default one, also a file that exists as typed.
// Programs here have no extension, so a name typed for an existing file is kept as it is.
QString typedNameOf(const QFileDialog& box, const QString& chosen) {
    const QString added = u'.' + box.defaultSuffix();
    if (box.defaultSuffix().isEmpty() || !chosen.endsWith(added) || QFileInfo::exists(chosen)) return chosen;
    const QFileInfo typed(chosen.chopped(added.size()));
    return typed.isFile() ? typed.filePath() : chosen;
}

} // namespace

void SetUpFileDialog(QFileDialog& box, const TOpenDialog& dialog) {
    box.setOption(QFileDialog::DontUseNativeDialog);
    // The filter choices read as the program names them ("*.EXE"), not with Qt's patterns added.
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::AnyFile);
    // Patterns of the original platform are meant without regard to case: "*.EXE" shows foo.exe.
    box.setFilter(box.filter() & ~QDir::CaseSensitive);
    if (!dialog.Title.empty())
        box.setWindowTitle(ShownProgramText(dialog, dialog.Title, "a file dialog's title"));
    const QStringList filters = NameFiltersOf(dialog.Filter, ContextOf(dialog));
    if (!filters.empty()) {
        box.setNameFilters(filters);
        chooseFilter(box, filters, FilterChoice(dialog.FilterIndex, static_cast<int>(filters.size())));
    }
    box.setDefaultSuffix(DefaultSuffixOf(dialog.DefaultExt));
    startAt(box, dialog);
}

std::optional<std::string> RunOpenFileDialog(const TOpenDialog& dialog, bool stayOnTop) {
    QFileDialog box;
    if (stayOnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    SetUpFileDialog(box, dialog);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = typedNameOf(box, box.selectedFiles().front());
    // A name on disk that is not UTF-8 arrives with replacement characters: it names another file.
    std::optional<std::string> bytes = chosen.contains(ReplacementCharacter) ? std::nullopt : FromQt(chosen);
    if (!bytes) refuse(stayOnTop);
    return bytes;
}

} // namespace vcl::qt
