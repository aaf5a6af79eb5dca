#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

namespace tv {

// The commissioning report's HTML page as an A4 PDF, laid out by Qt's rich text.
QByteArray ReportPdf(const std::string& html);

// The report's first page as the PDF lays it out, drawn at `dpi` (for a picture of it).
QImage ReportFirstPage(const std::string& html, int dpi);

}  // namespace tv
