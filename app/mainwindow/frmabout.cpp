/*
 * Builds a fixed-size modal window with a picture painted at run time and five text panels, three
 * of which act as links. The constructor creates the controls, fits the product text to its panel,
 * connects the links and centres the window; Form_Load then fills in the captions. Those captions
 * are also the data: the click and pointer handlers read the address from the panel itself, so
 * what is shown is what is opened or copied.
 */
#include "frmabout.h"

#include "host/alwaysontop.h"

#include "forms/geometry.h"
#include "ui/ui.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

#include <cmath>

using namespace tw;

// Character 13 separates the three lines. The fitting loop in the constructor counts on exactly
// three, so another line here means changing the factor there.
const QString frmAbout::ProductLine = QStringLiteral("Tallwick") + QChar(13) + QStringLiteral("Version 1.0.0")
                                      + QChar(13) + QStringLiteral("December 15, 2026");
const QString frmAbout::WebAddress = QStringLiteral("https://tallwick.example.org");
const QString frmAbout::InfoMail = QStringLiteral("info@tallwick.example.org");
const QString frmAbout::SupportMail = QStringLiteral("support@tallwick.example.org");
const QString frmAbout::Telephone = QStringLiteral("Telephone: +1 555 0100");

namespace {

// Width and height are in the units that toPx converts, like the numbers given to Move, and are
// not pixels.
constexpr int AboutWidth = 8775;
constexpr int AboutHeight = 5535;

// The product picture: nested clusters under a rising power curve.
QPixmap productPicture(int widthPx, int heightPx)
{
    QPixmap pm(widthPx, heightPx);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, heightPx);
    g.setColorAt(0, QColor(43, 67, 106));
    g.setColorAt(1, QColor(18, 30, 52));
    p.fillRect(pm.rect(), g);

    // All positions are fractions of the picture, so it scales with the size asked for. The plot
    // ends at 56 percent of the height (0.10 + 0.46), clear of the clusters, which begin at 64
    // percent.
    const QRectF plot(widthPx * 0.12, heightPx * 0.10, widthPx * 0.76, heightPx * 0.46);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    QPainterPath curve;
    for (int i = 0; i <= 60; ++i) {
        const double x = i / 60.0;
        // A logistic curve with its middle at 0.45, where y is 0.5. It starts at about 0.02 for x
        // = 0 and reaches about 0.99 for x = 1, so it stays within the plot.
        const double y = 1.0 / (1.0 + std::exp(-9.0 * (x - 0.45)));
        // Pixel rows count downwards, so the height is subtracted from the bottom edge.
        const QPointF pt(plot.left() + x * plot.width(), plot.bottom() - y * plot.height());
        // The first point must be a move; a path otherwise starts at the origin and would draw a
        // line from the corner.
        i == 0 ? curve.moveTo(pt) : curve.lineTo(pt);
    }
    p.setPen(QPen(QColor(240, 190, 80), 3));
    p.drawPath(curve);

    // Clusters of individuals, two groups.
    const double top = heightPx * 0.64, h = heightPx * 0.22;
    for (int c = 0; c < 4; ++c) {
        // The left edges fall at 8, 30, 52 and 74 percent of the width. Each box is 19 percent
        // wide, which leaves gaps of 3 and ends the last box at 93.
        const QRectF box(widthPx * (0.08 + 0.22 * c), top, widthPx * 0.19, h);
        const QColor col = c < 2 ? QColor(120, 170, 230) : QColor(200, 200, 210);
        p.setPen(QPen(col, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 6, 6);
        p.setBrush(col);
        p.setPen(Qt::NoPen);
        // Nine dots in three rows of three, centred at 22, 50 and 78 percent of the box in both
        // directions.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                p.drawEllipse(QPointF(box.left() + box.width() * (0.22 + 0.28 * k), box.top() + h * (0.22 + 0.28 * r)),
                              widthPx * 0.018, widthPx * 0.018);
    }
    QFont f(QStringLiteral("Calibri"));
    // A fourteenth of the height, in whole pixels, but at least 12: a height of 280 gives 20, and
    // one of 140 would give 10 and is raised to 12.
    f.setPixelSize(std::max(12, heightPx / 14));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, heightPx * 0.88, widthPx, heightPx * 0.11), Qt::AlignCenter, QStringLiteral("Tallwick"));
    return pm;
}

// Gives the text panels a common look. The parent passed in owns the panel, so nothing here or in
// the window deletes it.
CaptionPanel *aboutPanel(QWidget *parent, const char *name, int left, int top, int width, int height, bool underline)
{
    auto *p = new CaptionPanel(parent, QString::fromLatin1(name));
    Move(p, left, top, width, height);
    p->setFlat(true);
    p->setAlignment(0);
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(14.25);
    f.setUnderline(underline);
    p->setFont(f);
    return p;
}

} // namespace

frmAbout::frmAbout(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tallwick"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(toPx(AboutWidth), toPx(AboutHeight));

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Move(Picture2, 360, 240, 3720, 4800);
    // Painted at the same converted size the label was given, so the picture fills it without
    // scaling.
    Picture2->setPixmap(productPicture(toPx(3720), toPx(4800)));

    pnlA = aboutPanel(this, "pnlA", 4200, 360, 4400, 1095, false);
    pnlB = aboutPanel(this, "pnlB", 4200, 1440, 4215, 375, false);
    pnlD = aboutPanel(this, "pnlD", 4200, 3480, 4400, 375, true);
    pnlE = aboutPanel(this, "pnlE", 4200, 3960, 4400, 375, true);
    pnlF = aboutPanel(this, "pnlF", 4200, 4440, 4400, 495, false);
    // The three product lines must fit their panel; a font whose line
    // spacing is wider than the design's gets a smaller size.
    QFont lines = pnlA->font();
    // Goes down from 14.25 points in quarter steps until three lines fit with 2 pixels to spare,
    // or until 8 points is reached, after at most 25 steps. The panel must already have its size,
    // because its pixel height is the limit.
    while (lines.pointSizeF() > 8 && 3 * QFontMetrics(lines).lineSpacing() > pnlA->height() - 2)
        lines.setPointSizeF(lines.pointSizeF() - 0.25);
    pnlA->setFont(lines);
    for (CaptionPanel *link : {pnlB, pnlD, pnlE}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setForeColor(QColor(0, 0, 160));
        // The panel pointer is captured by value, since the loop variable is gone by the time the
        // pointer enters. The position arguments of the signal are not needed.
        connect(link, &CaptionPanel::mouseEnter, this, [this, link](int, int, QPoint) { pnl_MouseEnter(link); });
    }
    connect(pnlB, &CaptionPanel::clicked, this, &frmAbout::pnlB_Click);
    // Both mail panels share one handler, so the connection has to say which panel was clicked.
    connect(pnlD, &CaptionPanel::clicked, this, [this] { pnlMail_Click(pnlD); });
    connect(pnlE, &CaptionPanel::clicked, this, [this] { pnlMail_Click(pnlE); });

    // Centred on the screen.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
    // Has to come after the panels are created, as it writes to all five.
    Form_Load();
}

void frmAbout::Form_Load()
{
    SetAlwaysOnTop(this, -1);
    pnlA->setCaption(ProductLine);
    pnlB->setCaption(WebAddress);
    pnlD->setCaption(InfoMail);
    pnlE->setCaption(SupportMail);
    pnlF->setCaption(Telephone);
}

void frmAbout::pnlB_Click()
{
    // Whether a browser opened is not looked at: the window closes either way.
    ui().shellOpen(pnlB->Caption());
    done(QDialog::Accepted);
}

void frmAbout::pnlMail_Click(CaptionPanel *panel)
{
    // The prefix makes the shell treat the plain address as a mail link; the caption itself is
    // shown without it.
    ui().shellOpen(QStringLiteral("mailto:") + panel->Caption());
    done(QDialog::Accepted);
}

void frmAbout::pnl_MouseEnter(CaptionPanel *panel)
{
    ui().clipboardClear();
    ui().clipboardSetText(panel->Caption());
}
