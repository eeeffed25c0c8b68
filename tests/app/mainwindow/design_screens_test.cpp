// Pictures of the main window, the chooser and the about window: each is
// shown, laid out and grabbed, and the picture is checked for what it must
// show (rows and panels where the layout puts them, the power bar filled to
// the power). With TALLWICK_SHOTS naming a folder the pictures are kept there
// as PNG files for a person to look at.
#include "designfixture.h"
#include "mainwindow/frmdesigns.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

namespace {

const QSize kLaptop(1366, 720);

QImage shoot(QWidget &w, const QString &name, QSize size = {})
{
    w.show();
    // The offscreen screen is smaller than a desktop; the main window gets
    // the size a maximised window has on a common laptop screen.
    if (size.isValid()) {
        w.setWindowState(Qt::WindowNoState);
        w.resize(size);
    }
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    const QString dir = qEnvironmentVariable("TALLWICK_SHOTS");
    if (!dir.isEmpty())
        EXPECT_TRUE(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    return shot.toImage();
}

// Where a control stands in a picture of the window that holds it.
QRect placeIn(const QWidget &window, const QWidget &control)
{
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

QColor pixel(const QImage &img, const QWidget &window, const QWidget &control, double fx, double fy)
{
    const QRect r = placeIn(window, control);
    const double ratio = img.devicePixelRatio();
    return img.pixelColor(static_cast<int>((r.left() + fx * r.width()) * ratio),
                          static_cast<int>((r.top() + fy * r.height()) * ratio));
}

// The rows of levels 1 to n are in the picture, the top level highest; the
// others are not shown.
void expectRows(const QImage &img, Design &w, int n)
{
    const QRect inPicture(QPoint(0, 0), img.size() / img.devicePixelRatio());
    int above = -1;
    for (int i = n; i >= 1; --i) {
        const QRect r = placeIn(w, *w.BpnlLevel(i));
        EXPECT_TRUE(w.BpnlLevel(i)->isVisible()) << "row " << i;
        EXPECT_TRUE(inPicture.contains(r)) << "row " << i;
        EXPECT_GT(r.top(), above) << "row " << i;
        above = r.bottom();
    }
    for (int i = n + 1; i <= 4; ++i)
        EXPECT_FALSE(w.BpnlLevel(i)->isVisible()) << "row " << i;
}

} // namespace

TEST_F(DesignTest, PictureOfATwoLevelMeansDesignShowsItsPower)
{
    start();
    d->ResetForDesign(2, 2, 1);
    // 10 clusters of 20 a group, ICC 0.1, d = 0.5: power 0.7929.
    for (int k : {1, 2}) {
        d->txtNT(k)->setValue(k == 1 ? 20 : 10);
        d->txtNC(k)->setValue(k == 1 ? 20 : 10);
        d->txtCostT(k)->setValue(k == 1 ? 10 : 500);
        d->txtCostC(k)->setValue(k == 1 ? 10 : 500);
    }
    d->txtICC(2)->setValue(0.1);
    d->txtd->setValue(0.5);
    d->DoRefresh(-1);
    const QImage img = shoot(*d, QStringLiteral("tallwick_two_level_means"), kLaptop);
    expectRows(img, *d, 2);
    // The bar mode shows the power as a bar filled to 79 %.
    ASSERT_TRUE(d->pnlPowerOuter->isVisible());
    EXPECT_EQ(d->pnlPowerBar->FloodPercent(), 79);
    EXPECT_EQ(pixel(img, *d, *d->pnlPowerBar, 0.40, 0.5), d->pnlPowerBar->FloodColor());
    EXPECT_EQ(pixel(img, *d, *d->pnlPowerBar, 0.75, 0.5), d->pnlPowerBar->FloodColor());
    EXPECT_EQ(pixel(img, *d, *d->pnlPowerBar, 0.90, 0.5), d->pnlPowerBar->BackColor());
    EXPECT_TRUE(d->pnlCost->Caption().endsWith(QStringLiteral("14,000")));
    // Treated and control units of both levels, no blocks.
    for (int k : {1, 2}) {
        EXPECT_TRUE(d->pnlNT(k)->isVisible());
        EXPECT_FALSE(d->pnlNB(k)->isVisible());
    }
}

TEST_F(DesignTest, PictureOfAFourLevelBlockedBinaryDesignShowsItsBlocks)
{
    start();
    d->ResetForDesign(4, 2, 1);
    d->SetDataType(QStringLiteral("Odds ratio"));
    const QImage img = shoot(*d, QStringLiteral("tallwick_four_level_blocked_binary"), kLaptop);
    expectRows(img, *d, 4);
    // Levels 3 and 4 are blocks: their rows show the number of blocks, in
    // the panel's own colour, where the group counts stand below.
    for (int k : {3, 4}) {
        ASSERT_TRUE(d->pnlNB(k)->isVisible()) << k;
        EXPECT_FALSE(d->pnlNT(k)->isVisible()) << k;
        EXPECT_EQ(pixel(img, *d, *d->pnlNB(k), 0.05, 0.2), d->pnlNB(k)->BackColor()) << k;
    }
    EXPECT_TRUE(d->pnlNT(2)->isVisible());
    EXPECT_TRUE(d->pnlOR->isVisible());
}

TEST_F(DesignTest, PictureOfTheDesignChooserMarksTheChoice)
{
    start();
    d->ShowDesignChooser();
    d->designChooser->optA(4)->click();
    const QImage img = shoot(*d->designChooser, QStringLiteral("tallwick_chooser"));
    const QRect inPicture(QPoint(0, 0), img.size() / img.devicePixelRatio());
    EXPECT_TRUE(d->designChooser->optA(4)->isChecked());
    int above = -1;
    for (int i = 1; i <= 10; ++i) {
        if (!d->designChooser->optA.loaded(i) || !d->designChooser->optA(i)->isVisible())
            continue;
        const QRect r = placeIn(*d->designChooser, *d->designChooser->optA(i));
        EXPECT_TRUE(inPicture.contains(r)) << "choice " << i;
        EXPECT_GT(r.top(), above) << "choice " << i;
        above = r.top();
    }
}

TEST_F(DesignTest, PictureOfTheAboutWindowHoldsItsPanels)
{
    start();
    script.queueModal(QStringLiteral("frmAbout"), [](QDialog *dlg) {
        const QImage img = shoot(*dlg, QStringLiteral("tallwick_about"));
        EXPECT_EQ(img.size() / img.devicePixelRatio(), dlg->size());
        const QRect inPicture(QPoint(0, 0), dlg->size());
        for (const QWidget *child : dlg->findChildren<tw::CaptionPanel *>())
            if (child->isVisible())
                EXPECT_TRUE(inPicture.contains(placeIn(*dlg, *child))) << child->objectName().toStdString();
        dlg->done(0);
        return 0;
    });
    d->ShowAbout();
}
