#include "Pages/DocxPackage.h"

#include "Pages/StoredZip.h"
#include "Pages/XmlText.h"

namespace tessary::DocxPackage {

namespace {

// Each part begins with the same XML declaration and a line feed.
constexpr std::string_view contentTypesPart
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "</Types>";

constexpr std::string_view relationshipsPart
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/>"
      "</Relationships>";

constexpr std::string_view documentOpening
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";

constexpr std::string_view documentClosing = "</w:body></w:document>";
constexpr std::string_view titleOpening = "<w:p><w:pPr><w:rPr><w:b/><w:sz w:val=\"36\"/></w:rPr></w:pPr>"
                                          "<w:r><w:rPr><w:b/><w:sz w:val=\"36\"/></w:rPr>"
                                          "<w:t xml:space=\"preserve\">";
constexpr std::string_view bodyOpening = "<w:p><w:r><w:t xml:space=\"preserve\">";
constexpr std::string_view paragraphClosing = "</w:t></w:r></w:p>";
constexpr std::string_view emptyParagraph = "<w:p/>";

void appendParagraph(std::string& out, std::string_view opening, std::string_view text)
{
    out += opening;
    out += XmlText::escaped(text);
    out += paragraphClosing;
}

// One paragraph per line; a line feed ends a line, a carriage return stays part of it.
void appendBody(std::string& out, std::string_view body)
{
    while (true) {
        auto end = body.find('\n');
        auto line = body.substr(0, end);
        if (line.empty()) {
            out += emptyParagraph;
        } else {
            appendParagraph(out, bodyOpening, line);
        }
        if (end == std::string_view::npos) {
            return;
        }
        body.remove_prefix(end + 1);
    }
}

} // namespace

std::string_view contentTypes()
{
    return contentTypesPart;
}

std::string_view relationships()
{
    return relationshipsPart;
}

std::string document(std::string_view title, std::string_view body)
{
    auto cleanBody = XmlText::sanitized(body);
    std::string out;
    out.reserve(documentOpening.size() + title.size() + cleanBody.size() * 2 + 256);
    out += documentOpening;
    appendParagraph(out, titleOpening, XmlText::sanitized(title));
    appendBody(out, cleanBody);
    out += documentClosing;
    return out;
}

std::string package(std::string_view title, std::string_view body)
{
    return StoredZip::archive({
        { "[Content_Types].xml", std::string(contentTypesPart) },
        { "_rels/.rels", std::string(relationshipsPart) },
        { "word/document.xml", document(title, body) },
    });
}

} // namespace tessary::DocxPackage
