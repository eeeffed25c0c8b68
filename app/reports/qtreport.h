// The report on Qt: text measured with the font the report is printed in,
// and pages painted with QPainter onto a printer, a PDF file or an image.
#pragma once

#include "app/reports/model/reportdoc.h"

#include <QFont>
#include <QString>

class QImage;
class QPainter;
class QPrinter;

namespace tw::reports {

// The report font at a size in points, measured in twips: the face's
// installed twin, with the program's fallback for other scripts.
QFont ReportFont(const std::string &face, double size, bool bold);

class QtTextMeasurer : public TextMeasurer {
public:
    explicit QtTextMeasurer(std::string face) : face_(std::move(face)) {}
    std::vector<std::string> Wrap(const std::string &line, double size, bool bold, int width) override;
    int LineHeight(double size, bool bold) override;
    int Width(const std::string &line, double size, bool bold) override;

private:
    std::string face_;
};

// Paints one page (0-based) with the painter's units in twips.
void PaintPage(QPainter &p, const ReportDocument &doc, int page);
// Page size, orientation and full-page mode of the document.
void SetupPrinter(QPrinter &printer, const ReportDocument &doc);
// Pages from..to (1-based, inclusive) onto a printer set up for the document.
void PrintPages(QPrinter &printer, const ReportDocument &doc, int from, int to);
// The whole document as a PDF file.
bool WritePdf(const ReportDocument &doc, const QString &path);
// One page (1-based) as a picture at the given resolution.
QImage PageImage(const ReportDocument &doc, int page, int dpi = 96);

} // namespace tw::reports
