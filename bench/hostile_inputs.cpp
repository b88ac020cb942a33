#include "hostile_inputs.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <zlib.h>

namespace bench {

std::string CompressedDrawing(std::size_t size) {
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                             "<rect width='10' height='10' fill='#ff0000'/><!--";
    const std::string tail = "--></svg>";
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    std::array<char, 1 << 16> chunk{};
    const std::string blanks(1 << 20, ' ');
    const auto feed = [&](std::string_view text, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, flush);
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (std::size_t left = size - head.size() - tail.size(); left > 0;) {
        const std::size_t now = std::min(left, blanks.size());
        feed(std::string_view(blanks).substr(0, now), Z_NO_FLUSH);
        left -= now;
    }
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

std::string HostileThemeIndex(int folders, int parents) {
    std::string inherits;
    for (int p = 0; p < parents; ++p)
        inherits += "Parent" + std::to_string(p) + ",";
    std::string directories;
    std::string groups;
    for (int f = 0; f < folders; ++f) {
        const std::string name = "s" + std::to_string(f);
        directories += (f == 0 ? "" : ",") + name;
        groups += "[" + name + "]\nSize=" + std::to_string(16 + f % 64) + "\nType=Fixed\n";
    }
    return "[Icon Theme]\nInherits=" + inherits + "Hostile\nDirectories=" + directories + "\n" + groups;
}

} // namespace bench
