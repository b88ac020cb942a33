/*
 * Builds two large inputs in memory: a gzip-compressed SVG padded with blanks, and an icon theme
 * index that grows with its folder and parent counts.
 */
#include "hostile_inputs.h"

#include "hostile_drawings.h"

#include <string_view>

namespace bench {

std::string CompressedDrawing(std::size_t size) {
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                             "<rect width='10' height='10' fill='#ff0000'/><!--";
    // Megabytes of blanks in a comment, the rest of them before the end, so that it inflates to
    // exactly `size` bytes.
    const std::string blanks(1 << 20, ' ');
    // The size must cover the head and the ten closing bytes, or this unsigned subtraction wraps
    // to a huge count.
    const std::size_t inside = size - head.size() - std::string_view("--></svg>").size();
    const std::string tail = std::string(inside % blanks.size(), ' ') + "--></svg>";
    // Adding 16 to the window bits is how zlib selects a gzip wrapper.
    return hostile_drawings::Deflated(head, blanks, inside / blanks.size(), tail, 16 + MAX_WBITS);
}

std::string HostileThemeIndex(int folders, int parents) {
    std::string inherits;
    // The trailing comma suits the final Hostile; zero parents give Inherits=Hostile.
    for (int p = 0; p < parents; ++p)
        inherits += "Parent" + std::to_string(p) + ",";
    std::string directories;
    std::string groups;
    for (int f = 0; f < folders; ++f) {
        const std::string name = "s" + std::to_string(f);
        directories += (f == 0 ? "" : ",") + name;
        // Sizes run from 16 to 79, then repeat: s64 has 16 like s0.
        groups += "[" + name + "]\nSize=" + std::to_string(16 + f % 64) + "\nType=Fixed\n";
    }
    return "[Icon Theme]\nInherits=" + inherits + "Hostile\nDirectories=" + directories + "\n" + groups;
}

} // namespace bench
