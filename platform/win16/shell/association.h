// Documents and the programs that open them: the freedesktop association of a document's type,
// asked through xdg-mime (which follows the desktop's own rules), and the form in which a
// document is handed to xdg-open.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace win16 {

enum class Association {
    Found,   // the document's type has a default application
    None,    // it has none, or the document's type cannot be told
    Unknown, // xdg-mime did not answer in time
    NoTool,  // xdg-mime is not installed or cannot be started
};

struct DocumentAssociation {
    Association result = Association::None;
    std::string mimeType;    // "text/plain"; empty unless xdg-mime answered with a well-formed type
    std::string application; // the desktop file id, "org.gnome.TextEditor.desktop"
};

// The association of the document at the absolute UTF-8 path `document`, by the environment's
// XDG_* folders and desktop. The two questions to xdg-mime (its type, then the type's default
// application) share `limit`: the call takes no longer, whatever the answers take, the ending of a
// helper that ran out of time included. Only the first line of each answer counts, and only when
// it is short (a few hundred bytes); a type that is not "type/subtype" of the characters media
// types are named with is a type that cannot be told.
DocumentAssociation FindAssociation(std::string_view document,
                                    std::chrono::milliseconds limit = std::chrono::seconds(1));

// The file: URL of an absolute path, with every byte except letters, digits, "-._~" and '/'
// percent-encoded, so that nothing in a file name can read as another URL, an option, a query or
// a fragment to the program it is handed to.
std::string FileUrl(std::string_view absolutePath);

} // namespace win16
