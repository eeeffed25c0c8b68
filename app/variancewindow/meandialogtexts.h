// The control-group mean dialog's caption, title, captions and annotation.
#pragma once

#include <QLocale>
#include <QString>

namespace tw::variance {

struct MeanDialogTexts {
    QString caption, title, mean, span, annotate;
};

// controlGroup as typed, level1 and level2 the names of levels 1 and 2;
// span the dialog's span, spanDecimals those of the level-1 span box.
MeanDialogTexts meanDialogTexts(const QString &controlGroup, const QString &level1, const QString &level2,
                                double span, int spanDecimals, const QLocale &loc = QLocale());

} // namespace tw::variance
