// The report as an RTF file: font table, colour table, paper and margins,
// paragraphs with their sizes and boldness, page breaks and table rows of at
// least their heights with shaded cells.
#pragma once

#include "app/reports/model/reportdoc.h"
#include "platform/rtf/rtftext.h"

#include <QString>
#include <string>

namespace tw::reports {

// Text as RTF, escaped as every RTF file of the program escapes it.
using rtf::RtfEscape;

std::string ReportRtf(const ReportDocument &doc);

// Writes the file through a temporary that replaces the old one only when
// complete; false with the reason in `error` otherwise.
bool SaveRtf(const ReportDocument &doc, const QString &path, QString *error);

} // namespace tw::reports
