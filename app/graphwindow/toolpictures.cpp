/*
 * Makes the toolbar's pictures in two ways: drawn here from a holder's name, or looked up in the
 * style by the tool's name. HolderPicture draws on the grey that CopiedPicture later masks, so
 * both depend on kPictureTransparent. A place or tool that matches nothing, a null pixmap or a
 * null style gives an empty result instead of an error.
 */
#include "toolpictures.h"

#include <QBitmap>
#include <QPainter>
#include <QStyle>

namespace tw::graphwindow {

namespace {

constexpr int kSize = 20;
const QColor kActive(0, 0, 128);
const QColor kInactive(128, 128, 128);

// A page: its frame, and a filled block where `block` says.
QPixmap Page(const QRect &block, const QColor &ink)
{
    QPixmap p(kSize, kSize);
    p.fill(QColor::fromRgb(kPictureTransparent));
    QPainter g(&p);
    g.setPen(QPen(ink, 1));
    g.setBrush(Qt::white);
    g.drawRect(2, 2, kSize - 5, kSize - 5);
    g.fillRect(block, ink);
    return p;
}

} // namespace

QPixmap HolderPicture(const QString &holder)
{
    const bool active = holder.endsWith(QLatin1String("Active")) && !holder.endsWith(QLatin1String("Inactive"));
    // The state is cut off by length, 6 letters for "Active" and 8 for "Inactive":
    // "TopLeftInactive" has 15 and leaves the 7 of "TopLeft".
    const QString place = holder.left(holder.size() - (active ? 6 : 8));
    const QColor ink = active ? kActive : kInactive;
    // hi is 20 - 4 - 6 = 10, so a block covers pixels 4 to 9 or 10 to 15 and keeps the same
    // distance from both edges.
    const int block = 6, lo = 4, hi = kSize - 4 - block;
    if (place == QLatin1String("TopLeft"))
        return Page(QRect(lo, lo, block, block), ink);
    if (place == QLatin1String("TopRight"))
        return Page(QRect(hi, lo, block, block), ink);
    if (place == QLatin1String("BottomLeft"))
        return Page(QRect(lo, hi, block, block), ink);
    if (place == QLatin1String("BottomRight"))
        return Page(QRect(hi, hi, block, block), ink);
    if (place == QLatin1String("Header"))
        return Page(QRect(lo, lo, kSize - 2 * lo, 4), ink);
    if (place == QLatin1String("Footer"))
        return Page(QRect(lo, kSize - lo - 4, kSize - 2 * lo, 4), ink);
    return {};
}

QIcon CopiedPicture(const QPixmap &picture)
{
    if (picture.isNull())
        return {};
    QPixmap p = picture;
    // The mask matches the colour exactly, which works because Page draws without smoothing and so
    // mixes no edge pixels. It is set on a copy, so the caller's picture keeps its grey.
    p.setMask(QBitmap::fromImage(p.toImage().createMaskFromColor(kPictureTransparent, Qt::MaskInColor)));
    return QIcon(p);
}

QIcon StandardPicture(const QString &tool, const QStyle *style)
{
    struct Entry {
        const char *tool;
        QStyle::StandardPixmap picture;
    };
    static const Entry kPictures[] = {
        {"Up", QStyle::SP_ArrowUp},
        {"Down", QStyle::SP_ArrowDown},
        {"Left", QStyle::SP_ArrowLeft},
        {"Right", QStyle::SP_ArrowRight},
        {"Display on", QStyle::SP_FileDialogInfoView},
        {"Display off", QStyle::SP_DialogCloseButton},
        {"Show table", QStyle::SP_FileDialogDetailedView},
        {"Interactive guide", QStyle::SP_DialogHelpButton},
    };
    if (!style)
        return {};
    for (const Entry &e : kPictures)
        if (tool == QLatin1String(e.tool))
            return style->standardIcon(e.picture);
    return {};
}

} // namespace tw::graphwindow
