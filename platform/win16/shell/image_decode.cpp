// SHELL: decoding and scaling icon images with Qt.
#include "shell/image_decode.h"

#include "shell/drawing_references.h"
#include "shell/gzip_inflate.h"
#include "shell/ico_format.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace win16 {

namespace {

QByteArray wrap(std::span<const std::uint8_t> bytes) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

IconImage fromQImage(const QImage& source) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    IconImage image{argb.width(), argb.height(), {}};
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        image.pixels.insert(image.pixels.end(), row, row + argb.width());
    }
    return image;
}

QImage toQImage(const IconImage& image) {
    QImage result(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width, row);
    }
    return result;
}

// The tags that open an element: a '<' before a name, not before '/', '!' or '?'. One in a comment
// counts too, which only errs on the safe side.
std::size_t countElements(std::span<const std::uint8_t> text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<') continue;
        const std::uint8_t next = text[i + 1];
        count += (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_' || next == ':' ||
                 next >= 0x80;
    }
    return count;
}

// The largest size of `natural`'s aspect within width x height, at least a pixel a side.
QSize fitted(QSize natural, int width, int height) {
    const double scale = std::min(static_cast<double>(width) / natural.width(),
                                  static_cast<double>(height) / natural.height());
    return {std::clamp(static_cast<int>(std::lround(natural.width() * scale)), 1, width),
            std::clamp(static_cast<int>(std::lround(natural.height() * scale)), 1, height)};
}

} // namespace

std::optional<IconImage> DecodeRasterImage(std::span<const std::uint8_t> bytes, int maxSide) {
    QByteArray data = wrap(bytes);
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // Named as what they are, PNG images (nearly every icon) are read without asking each image
    // plugin whether it knows the data, which would load them all.
    QImageReader reader(&buffer, IsPngData(bytes) ? QByteArray("png") : QByteArray());
    // Qt's SVG plugin would inflate an SVGZ without bound (already to tell its size).
    if (IsGzipData(bytes) || reader.format().startsWith("svg")) return std::nullopt;
    // Check the size that the header claims before any pixels are allocated.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) return std::nullopt;
    const QImage decoded = reader.read();
    if (decoded.isNull() || decoded.width() > maxSide || decoded.height() > maxSide) return std::nullopt;
    return fromQImage(decoded);
}

std::optional<IconImage> RenderSvgImage(std::span<const std::uint8_t> bytes, int width, int height) {
    if (width < 1 || height < 1 || bytes.size() > maxSvgSize) return std::nullopt;
    // Inflated here, within the limit, so that Qt only ever sees plain SVG text: it would inflate
    // without one. Compressed twice is no SVGZ, and Qt would inflate the inner layer itself.
    std::optional<std::string> inflated;
    if (IsGzipData(bytes)) {
        inflated = InflateGzip(bytes, maxSvgSize);
        if (!inflated || inflated->starts_with("\x1F\x8B")) return std::nullopt;
        bytes = std::span(reinterpret_cast<const std::uint8_t*>(inflated->data()), inflated->size());
    }
    if (countElements(bytes) > maxSvgElements) return std::nullopt;
    // Qt's reader follows an image's name to any file, device or FIFO, and decodes an embedded
    // drawing that names files again: it only sees what refers to nothing outside.
    const std::optional<std::string> inside =
        SelfContainedDrawing(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!inside) return std::nullopt;
    // Through the image reader, whose SVG plugin Qt loads only now, when a drawing is first shown.
    QByteArray data(inside->data(), static_cast<qsizetype>(inside->size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer, "svg");
    const QSize natural = reader.size(); // the drawing parsed, once
    if (natural.isEmpty()) return std::nullopt;
    reader.setScaledSize(fitted(natural, width, height));
    const QImage drawn = reader.read();
    if (drawn.isNull()) return std::nullopt;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.drawImage((width - drawn.width()) / 2, (height - drawn.height()) / 2, drawn);
    }
    return fromQImage(canvas);
}

IconImage FitIconImage(const IconImage& image, int width, int height) {
    const auto area = static_cast<std::size_t>(std::max(image.width, 0)) *
                      static_cast<std::size_t>(std::max(image.height, 0));
    if (area == 0 || image.pixels.size() != area) // nothing to scale: a transparent icon of the size
        return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    if (image.width == width && image.height == height) return image;
    const QImage scaled =
        toQImage(image).scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.drawImage((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
    }
    return fromQImage(canvas);
}

} // namespace win16
