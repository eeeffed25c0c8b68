// The pictures of the graph window's toolbar: small drawings of our own for
// the picture holders of the corner, header and footer tools, and Qt's
// standard icons for the others.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QStyle;

namespace tw::graphwindow {

// The colour a holder's picture is drawn on; copied onto a tool it turns transparent.
inline constexpr QRgb kPictureTransparent = 0xFFC0C0C0; // RGB(192, 192, 192)

// The picture of a holder ("TopLeftActive" .. "BottomRightInactive",
// "HeaderActive", "HeaderInactive", "FooterActive", "FooterInactive"); a null
// pixmap for any other name.
QPixmap HolderPicture(const QString &holder);
// A holder's picture as a tool shows it: light grey made transparent.
QIcon CopiedPicture(const QPixmap &picture);
// The standard picture of a toolbar tool that takes no holder's; a null icon
// for a tool without one.
QIcon StandardPicture(const QString &tool, const QStyle *style);

} // namespace tw::graphwindow
