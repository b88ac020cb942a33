// ExtractIcon's answers for files, worked out off the caller where an event loop watches children
// (the bar): the program's thread never waits for a file system to read a program's headers, find
// a bare name in the search path or walk the desktop entries. The answer last worked out is given at
// once, and worked out again on the icon reader's thread, which tells the caller through the icon
// arrival message (SetIconArrivalMessage) when it differs: a program put in the launcher's place, an
// image that its decoder has finished.
#pragma once

#include "shell/icons.h"

#include <functional>
#include <optional>
#include <string>

namespace win16 {

// What ExtractIcon makes of one file and index.
struct IconAnswer {
    enum class Kind { NotAnIconFile, None, Pending, Failed, Decoded };
    Kind kind = Kind::NotAnIconFile;
    std::optional<IconImage> image; // when decoded

    friend bool operator==(const IconAnswer& a, const IconAnswer& b) {
        if (a.kind != b.kind || a.image.has_value() != b.image.has_value()) return false;
        return !a.image || (a.image->width == b.image->width && a.image->height == b.image->height &&
                            a.image->pixels == b.image->pixels);
    }
};

// The answer last worked out for `key` (Pending the first time), with `work` queued to be done
// again on the icon reader's thread.
IconAnswer AnswerOffTheCaller(const std::string& key, std::function<IconAnswer()> work);

// Whether the calling thread is the icon reader's, which may wait for files.
bool OnIconReader();

} // namespace win16
