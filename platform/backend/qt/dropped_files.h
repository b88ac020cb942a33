// The files in a drag from a file manager or a browser, as the shell hands them to a window: only
// local files (file: addresses with no host or "localhost"), in the drag's order, each name being
// the bytes that its address encodes (the file system's bytes, not a re-encoding of them).
#pragma once

#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QUrl;

namespace vcl::qt {

// The file system's bytes of a local file's address; nothing for another scheme, another host, or
// an address that names no file (no absolute path, or a NUL byte in it).
std::optional<std::string> LocalFileBytes(const QUrl& url);

// Whether the drag holds at least one local file; what a drop target accepts while it hovers.
bool CarriesLocalFiles(const QMimeData* data);

struct DroppedFiles {
    std::vector<std::string> names; // in the active code page, in the drag's order
    // A local name that the active code page cannot hold: `names` is empty, since taking the others
    // alone would hand on a drop that is not the one the user made.
    bool unrepresentable = false;
};

DroppedFiles DroppedFilesOf(const QMimeData* data);

} // namespace vcl::qt
