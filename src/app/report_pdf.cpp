/*
 * Renders the commissioning report's HTML with Qt's rich text, either as a whole A4 PDF in memory
 * or as a picture of its first page. Both use one page layout and Fill. Fill registers the echo
 * profile under kEchoProfileImage before the HTML is set, so the page's image reference finds it.
 */
#include "app/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace tv {
namespace {

constexpr int kPdfDpi = 300;

// A4 with 15 mm margins.
QPageLayout A4() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                     QPageLayout::Millimeter);
}

// The page and the picture it names.
void Fill(QTextDocument& doc, const std::string& html, const QImage& echoProfile) {
  if (!echoProfile.isNull())
    doc.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kEchoProfileImage)),
                    echoProfile);
  doc.setHtml(QString::fromStdString(html));
}

}  // namespace

QByteArray ReportPdf(const std::string& html, const QImage& echoProfile) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(A4());
    writer.setTitle(QStringLiteral("Commissioning report"));
    writer.setCreator(QStringLiteral("Tankvista"));
    QTextDocument doc;
    Fill(doc, html, echoProfile);
    doc.print(&writer);
  }
  return bytes;
}

QImage ReportFirstPage(const std::string& html, int dpi, const QImage& echoProfile) {
  const QSizeF full = A4().fullRectPixels(dpi).size();
  const QRectF paint = A4().paintRectPixels(dpi);
  QImage image(full.toSize(), QImage::Format_RGB32);
  // Dots per metre from dots per inch: 300 / 0.0254 gives 11811.
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  image.fill(Qt::white);
  QTextDocument doc;
  // Laid out against the image, so text is measured at the image's resolution.
  doc.documentLayout()->setPaintDevice(&image);
  Fill(doc, html, echoProfile);
  doc.setPageSize(paint.size());
  QPainter painter(&image);
  painter.translate(paint.topLeft());
  doc.drawContents(&painter, QRectF(QPointF(0, 0), paint.size()));
  return image;
}

}  // namespace tv
