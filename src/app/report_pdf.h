#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

namespace tv {

// The name the report's page gives its echo profile picture (ReportInput::echoProfileImage).
inline constexpr char kEchoProfileImage[] = "echo-profile.png";

// The commissioning report's HTML page as an A4 PDF, laid out by Qt's rich text, with the echo
// profile picture where the page names it.
QByteArray ReportPdf(const std::string& html, const QImage& echoProfile = {});

// The report's first page as the PDF lays it out, drawn at `dpi` (for a picture of it).
QImage ReportFirstPage(const std::string& html, int dpi, const QImage& echoProfile = {});

}  // namespace tv
