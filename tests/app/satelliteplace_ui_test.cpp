// Every satellite window where the user can reach it: first shown off the main
// window's menu bar and toolbars with its title bar on the screen, and shown
// again where the user moved it, after an edit and after the project is opened
// again. The windows are opened as the user opens them; the reference is the
// screen and the main window's bars as Qt lays them out.
#include "mainwindow/designfixture.h"

#include "optimal/frmmdes.h"
#include "variancewindow/countswindow.h"

#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>

using tw::MsgAnswer;
using tw::WindowId;

namespace {

class SatellitePlaceTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QSettings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick")).remove(QStringLiteral("Recent"));
        ASSERT_TRUE(dir.isValid());
        start();
    }

    // The main window's title bar, menu bar and toolbars, on the screen.
    QRect bars() const
    {
        const QRect frame = d->frameGeometry();
        int bottom = frame.top();
        auto lowest = [&](const QWidget *w) {
            if (w && w->isVisible())
                bottom = std::max(bottom, w->mapToGlobal(QPoint(0, w->height() - 1)).y());
        };
        lowest(d->menuBar());
        for (const QToolBar *t : d->findChildren<QToolBar *>())
            if (d->toolBarArea(const_cast<QToolBar *>(t)) == Qt::TopToolBarArea)
                lowest(t);
        return QRect(QPoint(frame.left(), frame.top()), QPoint(frame.right(), bottom));
    }
    QRect screen() const { return d->screen()->availableGeometry(); }

    // Shown, clear of the main window's bars, its title bar on the screen.
    void expectReachable(const QWidget *w, const std::string &name) const
    {
        SCOPED_TRACE(name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        const QRect f = w->frameGeometry(), s = screen(), b = bars();
        ASSERT_GT(b.height(), d->menuBar()->height()) << "the toolbars are laid out";
        EXPECT_FALSE(f.intersects(b)) << "at " << f.left() << ", " << f.top() << " over the bars down to " << b.bottom();
        EXPECT_GE(f.top(), s.top());
        EXPECT_LT(f.top(), s.bottom());
        EXPECT_GE(f.left(), s.left());
        if (f.width() <= s.width())
            EXPECT_LE(f.right(), s.right());
    }

    // An odds-ratio study whose level-1 numbers the user lowers until the
    // cell counts are low; the count window then shows itself ("Display
    // automatic").
    frmCounts *lowCounts()
    {
        d->ActiveBar1->click(QStringLiteral("Odds ratio"));
        for (int i = 0; i < 200 && d->WindowStates[tw::slot(WindowId::frmCounts)] != 4; ++i)
            d->spnNC(1)->clickDown();
        return qobject_cast<frmCounts *>(d->loadedForm(WindowId::frmCounts));
    }
    // A place clear of the bars, on the screen, where the program would not
    // put the window itself.
    QPoint elsewhere(const QWidget *w) const
    {
        const QPoint p(screen().left() + 37, bars().bottom() + 53);
        EXPECT_NE(w->frameGeometry().topLeft(), p);
        return p;
    }
    // The project saved by Save As; the user answers "File saved".
    QString saveAs()
    {
        const QString path = dir.filePath(QStringLiteral("binary.Tallwick"));
        script.queueSave(path);
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("SaveAs"));
        EXPECT_EQ(d->CurrentFile, path);
        return path;
    }
    void open(const QString &path)
    {
        script.queueOpen(path);
        d->ActiveBar1->click(QStringLiteral("Open"));
        EXPECT_EQ(d->CurrentFile, path);
    }

    QTemporaryDir dir;
};

} // namespace

// The windows a binary study opens, each as the user opens it.
TEST_F(SatellitePlaceTest, FirstShownClearOfTheMainWindowsBarsWithTheTitleBarOnTheScreen)
{
    struct Case {
        const char *name;
        std::function<QWidget *()> open;
    };
    const Case cases[] = {
        {"Expected cell counts", [&]() -> QWidget * { return lowCounts(); }},
        {"Find MDES",
         [&]() -> QWidget * {
             d->ActiveBar1->click(QStringLiteral("gfrmMDES"));
             return d->loadedForm(WindowId::frmMDES);
         }},
        {"Risk limits for odds ratio",
         [&]() -> QWidget * {
             d->ActiveBar1->click(QStringLiteral("gfrmDelta"));
             return d->loadedForm(WindowId::frmDelta);
         }},
        {"Risk limits work sheet",
         [&]() -> QWidget * {
             d->ActiveBar1->click(QStringLiteral("FrmLimits"));
             return d->findChild<QDialog *>(QStringLiteral("frmLimits"));
         }},
    };
    for (const Case &c : cases) {
        QWidget *w = c.open();
        expectReachable(w, c.name);
        // Still above the main window, as each of them stays.
        EXPECT_TRUE(w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << c.name;
    }
    EXPECT_TRUE(script.allConsumed());
}

// A main window the user made narrow leaves the screen room: the window
// opens beside it, clear of it altogether.
TEST_F(SatellitePlaceTest, FirstShownBesideAMainWindowThatLeavesRoom)
{
    d->showNormal();
    d->setGeometry(QRect(screen().topLeft(), QSize(screen().width() / 4, screen().height() * 3 / 4)));
    ASSERT_FALSE(d->isMaximized());
    d->ActiveBar1->click(QStringLiteral("gfrmMDES"));
    QWidget *mdes = d->loadedForm(WindowId::frmMDES);
    expectReachable(mdes, "Find MDES");
    EXPECT_FALSE(mdes->frameGeometry().intersects(d->frameGeometry()));
    EXPECT_TRUE(script.allConsumed());
}

// A window the user moved comes back there: the count window after each
// edit that keeps the counts low, the MDES window after its own close.
TEST_F(SatellitePlaceTest, AMovedWindowStaysWhereTheUserPutIt)
{
    frmCounts *counts = lowCounts();
    expectReachable(counts, "Expected cell counts");
    const QPoint put = elsewhere(counts);
    counts->move(put);
    for (int i = 0; i < 3; ++i) {
        d->spnNC(1)->clickDown();
        d->spnNC(1)->clickUp();
        ASSERT_EQ(d->WindowStates[tw::slot(WindowId::frmCounts)], 4);
        EXPECT_EQ(counts->frameGeometry().topLeft(), put) << "after edit " << i;
    }

    d->ActiveBar1->click(QStringLiteral("gfrmMDES"));
    auto *mdes = qobject_cast<frmMDES *>(d->loadedForm(WindowId::frmMDES));
    expectReachable(mdes, "Find MDES");
    const QPoint mdesAt(put.x() + 60, put.y() + 40);
    mdes->move(mdesAt);
    mdes->cmdMDESClose(1)->click();
    ASSERT_FALSE(mdes->isVisible());
    d->ActiveBar1->click(QStringLiteral("gfrmMDES"));
    EXPECT_TRUE(mdes->isVisible());
    EXPECT_EQ(mdes->frameGeometry().topLeft(), mdesAt);
    EXPECT_TRUE(script.allConsumed());
}

// Opening the binary project again: the count window the user moved comes
// back where it was; in a program that never showed it, it opens clear of the
// bars.
TEST_F(SatellitePlaceTest, AfterTheProjectIsOpenedAgain)
{
    frmCounts *counts = lowCounts();
    ASSERT_NE(counts, nullptr);
    const QPoint put = elsewhere(counts);
    counts->move(put);
    const QString path = saveAs();
    open(path);
    ASSERT_EQ(d->WindowStates[tw::slot(WindowId::frmCounts)], 4);
    EXPECT_EQ(counts->frameGeometry().topLeft(), put);
    EXPECT_TRUE(script.allConsumed());

    d.reset();
    start();
    ASSERT_EQ(d->WindowStates[tw::slot(WindowId::frmCounts)], 0);
    open(path);
    ASSERT_EQ(d->WindowStates[tw::slot(WindowId::frmCounts)], 4);
    expectReachable(d->loadedForm(WindowId::frmCounts), "Expected cell counts");
    EXPECT_TRUE(script.allConsumed());
}
