#include "fonts.h"

#include <QFont>
#include <QStringList>

namespace tw {

namespace {

struct Twin {
    const char *face, *twin;
};

// Faces the windows and reports name, and the installed fonts with their
// letter widths. Lookups ignore case, as font names do.
const Twin kTwins[] = {
    {"Calibri", "Carlito"},
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

QString InstalledFace(const QString &face)
{
    for (const Twin &t : kTwins)
        if (face.compare(QLatin1String(t.face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.twin);
    return face;
}

QFont FormFont()
{
    InstallProgramFonts();
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    return f;
}

QString FallbackFamily() { return QStringLiteral("WenQuanYi Micro Hei"); }

void InstallProgramFonts()
{
    static const bool done = [] {
        // A substitute is tried in its order, before the system's own aliases:
        // the twin first, so Latin text is drawn in it, then the fallback for
        // letters the twin lacks. A fallback alone would replace the face.
        for (const Twin &t : kTwins) {
            QFont::removeSubstitutions(QString::fromLatin1(t.face));
            QFont::insertSubstitutions(QString::fromLatin1(t.face), {QString::fromLatin1(t.twin), FallbackFamily()});
        }
        for (const Twin &t : kTwins) {
            const QString twin = QString::fromLatin1(t.twin);
            if (QFont::substitutes(twin).isEmpty())
                QFont::insertSubstitution(twin, FallbackFamily());
        }
        return true;
    }();
    (void)done;
}

} // namespace tw
