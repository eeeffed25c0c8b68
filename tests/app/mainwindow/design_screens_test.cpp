// Pictures of the main window for two designs: the window is shown, laid
// out and grabbed. With TALLWICK_SHOTS naming a folder the pictures are
// kept there as PNG files for a person to look at.
#include "designfixture.h"
#include "mainwindow/frmdesigns.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace {

void shoot(Design &w, const QString &name)
{
    w.show();
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 400);
    const QString dir = qEnvironmentVariable("TALLWICK_SHOTS");
    if (!dir.isEmpty())
        EXPECT_TRUE(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

} // namespace

TEST_F(DesignTest, PictureOfATwoLevelMeansDesign)
{
    start();
    d->ResetForDesign(2, 2, 1);
    shoot(*d, QStringLiteral("tallwick_two_level_means"));
}

TEST_F(DesignTest, PictureOfAFourLevelBlockedBinaryDesign)
{
    start();
    d->ResetForDesign(4, 2, 1);
    d->SetDataType(QStringLiteral("Odds ratio"));
    shoot(*d, QStringLiteral("tallwick_four_level_blocked_binary"));
}

TEST_F(DesignTest, PictureOfTheDesignChooser)
{
    start();
    d->ShowDesignChooser();
    d->designChooser->optA(4)->click();
    QApplication::processEvents();
    const QPixmap shot = d->designChooser->grab();
    ASSERT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("TALLWICK_SHOTS");
    if (!dir.isEmpty())
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("tallwick_chooser.png"))));
}

TEST_F(DesignTest, PictureOfTheAboutWindow)
{
    start();
    script.queueModal(QStringLiteral("frmAbout"), [](QDialog *dlg) {
        dlg->show();
        QApplication::processEvents();
        const QPixmap shot = dlg->grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("TALLWICK_SHOTS");
        if (!dir.isEmpty())
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("tallwick_about.png"))));
        dlg->done(0);
        return 0;
    });
    d->ShowAbout();
}
