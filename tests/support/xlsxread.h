// A written .xlsx workbook read back without the writer: unzipped by the
// unzip program and its sheet XML parsed here.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>

namespace xlsxread {

// One part of an .xlsx file, by unzipping it.
inline QByteArray Part(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(-1);
    return unzip.readAllStandardOutput();
}

struct Cell {
    QString text; // a text cell's string, or the value as the file writes it
    int style = 0;
    QString type;
};

// The cells of the first sheet by reference ("B3"), shared strings resolved.
inline std::map<QString, Cell> ReadSheet(const QString &file)
{
    QStringList strings;
    QXmlStreamReader ss(Part(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    std::map<QString, Cell> cells;
    QXmlStreamReader x(Part(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            cells[ref].style = x.attributes().value(QStringLiteral("s")).toInt();
            cells[ref].type = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            if (cells[ref].type == QLatin1String("s")) {
                const int i = v.toInt();
                cells[ref].text = i >= 0 && i < strings.size() ? strings[i] : QString();
            } else {
                cells[ref].text = v;
            }
        } else if (x.name() == QLatin1String("f")) {
            cells[ref].type = QStringLiteral("formula");
        }
    }
    return cells;
}

} // namespace xlsxread
