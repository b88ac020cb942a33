// SHELL: bounded gzip inflation with zlib.
#include "shell/gzip_inflate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <zlib.h>

namespace win16 {

namespace {

constexpr int gzipOnly = 16 + MAX_WBITS; // window bits that take the gzip wrapper and nothing else
constexpr std::size_t chunkSize = 64 * 1024;

class Inflater {
public:
    Inflater() { ready_ = inflateInit2(&stream_, gzipOnly) == Z_OK; }
    ~Inflater() {
        if (ready_) inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return ready_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ready_ = false;
};

} // namespace

bool IsGzipData(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

std::optional<std::string> InflateGzip(std::span<const std::uint8_t> bytes, std::size_t limit) {
    if (!IsGzipData(bytes) || bytes.size() > UINT_MAX) return std::nullopt;
    Inflater inflater;
    if (!inflater.ready()) return std::nullopt;
    z_stream& stream = inflater.stream();
    // zlib does not write through next_in; the cast only meets its older, non-const interface.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());

    std::string out;
    std::array<Bytef, chunkSize> chunk{};
    for (;;) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return std::nullopt; // damaged, or cut short
        const std::size_t produced = chunk.size() - stream.avail_out;
        if (produced > limit - out.size()) return std::nullopt;
        out.append(reinterpret_cast<const char*>(chunk.data()), produced);
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0) return out;
            // Another member follows; anything else after the end is damage.
            if (!IsGzipData({stream.next_in, stream.avail_in}) || inflateReset(&stream) != Z_OK)
                return std::nullopt;
        } else if (produced == 0 && stream.avail_in == 0) {
            return std::nullopt; // the data ended inside a member
        }
    }
}

} // namespace win16
