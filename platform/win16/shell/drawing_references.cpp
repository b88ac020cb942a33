// SHELL: SVG drawings stripped of what points out of them.
#include "shell/drawing_references.h"

#include "shell/ico_format.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace win16 {

namespace {

bool isJpegData(const QByteArray& data) {
    return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
           static_cast<unsigned char>(data[1]) == 0xD8 && static_cast<unsigned char>(data[2]) == 0xFF;
}

// An embedded image that its reader decodes from its own bytes alone. Qt's SVG reader takes what
// follows the last "base64," and lets the bytes say what they are, so that is what is looked at.
bool isEmbeddedBitmap(QStringView value) {
    if (!value.startsWith(u"data:")) return false;
    const qsizetype start = value.lastIndexOf(u"base64,");
    if (start < 0) return false;
    const QByteArray data = QByteArray::fromBase64(value.mid(start + 7).toLatin1());
    const auto bytes = ByteSpan(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                static_cast<std::size_t>(data.size()));
    return IsPngData(bytes) || isJpegData(data);
}

// An image takes its href as a file name unless it is embedded data, "#name" too; other elements
// (use, gradients, patterns) look names up in the drawing.
bool staysInside(QStringView element, const QXmlStreamAttribute& attribute) {
    if (attribute.name() != u"href") return true;
    const QStringView value = attribute.value();
    return isEmbeddedBitmap(value) || (element != u"image" && value.startsWith(u'#'));
}

} // namespace

std::optional<std::string> SelfContainedDrawing(std::string_view svg) {
    QXmlStreamReader reader(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Written by their names as they stand, prefixes and declarations included, so that the
            // renderer reads the same names as it would have.
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& declared : reader.namespaceDeclarations())
                writer.writeAttribute(declared.prefix().isEmpty()
                                          ? QStringLiteral("xmlns")
                                          : QStringLiteral("xmlns:") + declared.prefix().toString(),
                                      declared.namespaceUri().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (staysInside(reader.name(), attribute))
                    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference: // an entity the document does not declare
            return std::nullopt;
        default: // the document type, comments, processing instructions
            break;
        }
    }
    if (reader.hasError()) return std::nullopt;
    writer.writeEndDocument();
    return out.toStdString();
}

} // namespace win16
