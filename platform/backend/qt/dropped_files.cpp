#include "dropped_files.h"

#include "kernel/codepage.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace vcl::qt {

namespace {

bool isThisHost(const QString& host) {
    return host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<std::string> LocalFileBytes(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(u"file", Qt::CaseInsensitive) != 0 || !isThisHost(url.host()))
        return std::nullopt;
    // The encoded path keeps every byte as the sender wrote it; decoding it to a QString (as
    // toLocalFile does) would turn a name that is not UTF-8 into replacement characters.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0')) return std::nullopt;
    return bytes.toStdString();
}

bool CarriesLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(),
                       [](const QUrl& url) { return LocalFileBytes(url).has_value(); });
}

DroppedFiles DroppedFilesOf(const QMimeData* data) {
    DroppedFiles dropped;
    if (data == nullptr || !data->hasUrls()) return dropped;
    const QList<QUrl> urls = data->urls();
    dropped.names.reserve(static_cast<std::size_t>(urls.size()));
    for (const QUrl& url : urls) {
        const std::optional<std::string> bytes = LocalFileBytes(url);
        if (!bytes) continue;
        // Never a look-alike: a name that the code page cannot hold refuses the whole drop.
        std::optional<std::string> name = win16::FromUtf8(*bytes);
        if (!name) return DroppedFiles{.names = {}, .unrepresentable = true};
        dropped.names.push_back(*std::move(name));
    }
    return dropped;
}

} // namespace vcl::qt
