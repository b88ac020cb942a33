// The file-open dialog's filter, "description|pattern;pattern|description|pattern", as Qt name
// filters "description (pattern pattern)", of which the dialog shows the description only, as the
// original dialog does. "*.*" becomes "*": on the original platform it matches every file, with or
// without a dot. Matching is without regard to case: the dialog is told so (a Windows filter
// "*.EXE" is meant to show "foo.exe").
#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

namespace vcl::qt {

// The choices' names are translated in `context` (the form of the dialog).
QStringList NameFiltersOf(std::string_view filter, std::string_view context = {});

// The 1-based choice of the model as an index into NameFiltersOf's list; out of range is the first.
int FilterChoice(int filterIndex, int count);

// "exe" or ".exe" as Qt's default suffix "exe".
QString DefaultSuffixOf(std::string_view defaultExt);

} // namespace vcl::qt
