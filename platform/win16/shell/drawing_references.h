// The references of an SVG drawing that point out of it, taken out before it is rendered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win16 {

// The drawing as XML that refers to nothing outside itself: every `href` attribute (plain or of any
// namespace) that is not a reference into the drawing (`#name`) or an embedded PNG or JPEG image
// (`data:...;base64,`) is dropped, and so are the document type (entities stay expanded), comments
// and processing instructions. An embedded image of any other kind (a drawing, which its reader
// would let name files again) is dropped too. Nothing when the text is no well-formed XML.
std::optional<std::string> SelfContainedDrawing(std::string_view svg);

} // namespace win16
