// The file-open dialog.
#pragma once

#include "classes.h"

#include <string>

namespace vcl {

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

    // "description|patterns|description|patterns...", patterns separated by ';'.
    std::string Filter;
    int FilterIndex = 1; // 1-based, as the filter's choices are counted
    std::string DefaultExt;
    std::string FileName; // the last chosen file; the next use starts from it
    std::string Title;
    std::string InitialDir;

    // Modal. True when the user chose a file, which is then in FileName.
    bool Execute();
};

} // namespace vcl
