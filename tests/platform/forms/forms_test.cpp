#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/geometry.h"

#include "forms/captiontext.h"

#include "../../support/answertime.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolBar>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

#include <gtest/gtest.h>
#include <limits>

using namespace tw;

TEST(NumBox, ShowsTheValueWithItsDecimalsAndKeepsTheDouble)
{
    NumBox b(nullptr, QStringLiteral("txtICC"));
    b.setFmtDecDigits(2);
    b.setValue(0.123456);
    EXPECT_EQ(b.text(), QLocale().toString(0.12, 'f', 2));
    EXPECT_DOUBLE_EQ(b.Value(), 0.123456);
    b.setFmtDecDigits(4);
    EXPECT_EQ(b.text(), QLocale().toString(0.1235, 'f', 4));
    EXPECT_DOUBLE_EQ(b.Value(), 0.123456);
    EXPECT_EQ(b.FmtDecDigits(), 4);
    EXPECT_EQ(b.objectName(), "txtICC");
}

TEST(NumBox, TypedTextBecomesTheValueOnlyWhenItIsANumber)
{
    NumBox b;
    b.setFmtDecDigits(1);
    b.setValue(2);
    QSignalSpy spy(&b, &NumBox::valueChanged);
    b.setText(QStringLiteral("3.25"));
    b.setModified(true);
    emit b.returnPressed();
    EXPECT_DOUBLE_EQ(b.Value(), 3.25);
    EXPECT_EQ(spy.count(), 1);
    b.setText(QStringLiteral("abc"));
    b.setModified(true);
    emit b.returnPressed();
    EXPECT_DOUBLE_EQ(b.Value(), 3.25);
    EXPECT_EQ(b.text(), QLocale().toString(3.3, 'f', 1)); // shown again as it was
}

// Text that names no finite number is refused as other text is, by both
// kinds of box; a value set by code that is not finite is refused too.
TEST(NumBox, TakesFiniteNumbersOnly)
{
    const char *typed[] = {"inf", "-inf", "+inf", "INF", "nan", "NaN", "-nan", "Infinity", "-Infinity",
                           "infinity", "1e999", "-1e999", " inf ", "abc"};
    NumBox real;
    WholeBox whole;
    for (NumBox *b : {&real, static_cast<NumBox *>(&whole)}) {
        b->setFmtDecDigits(1);
        b->setValue(7);
        const QString shown = b->text();
        QSignalSpy spy(b, &NumBox::valueChanged);
        for (const char *t : typed) {
            SCOPED_TRACE(t);
            b->setText(QString::fromLatin1(t));
            b->setModified(true);
            emit b->returnPressed();
            EXPECT_EQ(b->Value(), 7);
            EXPECT_EQ(b->text(), shown);
            EXPECT_FALSE(NumBox::TypedNumber(QString::fromLatin1(t)).has_value());
        }
        for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
            b->setValue(v);
            EXPECT_EQ(b->Value(), 7);
            EXPECT_EQ(b->text(), shown);
        }
        EXPECT_EQ(spy.count(), 0);
    }
    // A large finite number is still a number.
    real.setText(QStringLiteral("1e300"));
    real.setModified(true);
    emit real.returnPressed();
    EXPECT_EQ(real.Value(), 1e300);
}

// A whole-number box holds a 64-bit whole number: what lies past that range
// is refused as text that is no number is, typed or set.
TEST(WholeBox, RefusesNumbersPastItsRange)
{
    struct Case {
        const char *typed;
        bool taken;
        qint64 whole; // when taken
    };
    const Case cases[] = {
        {"9223372036854775808", false, 0}, // 2^63
        {"9.3e18", false, 0},
        {"1e19", false, 0},
        {"1e300", false, 0},
        {"-9.3e18", false, 0},
        {"-1e300", false, 0},
        {"9.2e18", true, 9200000000000000000LL},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
        {"4e18", true, 4000000000000000000LL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        WholeBox b;
        b.setValue(7);
        const QString shown = b.text();
        b.setText(QString::fromLatin1(c.typed));
        b.setModified(true);
        emit b.returnPressed();
        EXPECT_EQ(b.wholeValue(), c.taken ? c.whole : 7);
        EXPECT_EQ(b.TypedValue(QString::fromLatin1(c.typed)).has_value(), c.taken);
        if (!c.taken)
            EXPECT_EQ(b.text(), shown);
        WholeBox set;
        set.setValue(7);
        set.setValue(QString::fromLatin1(c.typed).toDouble());
        EXPECT_EQ(set.wholeValue(), c.taken ? c.whole : 7);
    }
    // A real box holds such numbers.
    NumBox real;
    EXPECT_EQ(real.TypedValue(QStringLiteral("1e19")), 1e19);
}

TEST(WholeBox, HoldsWholeNumbers)
{
    WholeBox b;
    b.setValue(100000);
    EXPECT_EQ(b.wholeValue(), 100000);
    b.setValue(2.5);
    EXPECT_EQ(b.wholeValue(), 2);
    b.setFmtDecDigits(3);
    EXPECT_EQ(b.FmtDecDigits(), 0);
}

TEST(CaptionPanel, CaptionAlignmentBevelAndBar)
{
    CaptionPanel p;
    p.setCaption(QStringLiteral("<b>Treated</b> (20)"));
    EXPECT_EQ(p.Caption(), "<b>Treated</b> (20)"); // plain text, kept as it is
    struct A {
        int code;
        Qt::Alignment expected;
    };
    for (const A &a : {A{0, Qt::AlignLeft | Qt::AlignTop}, A{1, Qt::AlignLeft | Qt::AlignVCenter},
                       A{4, Qt::AlignRight | Qt::AlignVCenter}, A{7, Qt::AlignHCenter | Qt::AlignVCenter},
                       A{8, Qt::AlignHCenter | Qt::AlignBottom}}) {
        p.setAlignment(a.code);
        EXPECT_EQ(p.qtAlignment(), a.expected) << a.code;
    }
    p.setFlat(true);
    EXPECT_TRUE(p.isFlat());
    p.setFloodPercent(150);
    EXPECT_EQ(p.FloodPercent(), 100);
    p.setFloodPercent(42);
    EXPECT_EQ(p.FloodPercent(), 42);
}

TEST(CaptionPanel, ClicksAndMouseDown)
{
    CaptionPanel p;
    p.resize(100, 30);
    QSignalSpy clicks(&p, &CaptionPanel::clicked);
    QSignalSpy downs(&p, &CaptionPanel::mouseDown);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::RightButton, Qt::RightButton,
                      Qt::ShiftModifier);
    QCoreApplication::sendEvent(&p, &press);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).toInt(), 2);
    EXPECT_EQ(downs.at(0).at(1).toInt(), 1);
    QMouseEvent lpress(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QMouseEvent lrelease(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &lpress);
    QCoreApplication::sendEvent(&p, &lrelease);
    EXPECT_EQ(clicks.count(), 1);
}

namespace {
QFont carlito(double points)
{
    QFont f(QStringLiteral("Carlito"));
    f.setPointSizeF(points);
    return f;
}
// Tops of the bands of dark rows in the image, top to bottom.
std::vector<int> inkBandTops(const QImage &img)
{
    std::vector<int> tops;
    bool inBand = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 128;
        if (ink && !inBand)
            tops.push_back(y);
        inBand = ink;
    }
    return tops;
}
} // namespace

// Lines follow each other at the font's height (ascent plus descent), as
// the text areas were measured, not at the wider line spacing.
TEST(CaptionPanel, LinesFollowAtTheFontsHeight)
{
    for (double pt : {10.0, 12.0}) {
        CaptionPanel p;
        p.setFlat(true);
        p.setAlignment(0);
        p.setBackColor(Qt::white);
        p.setForeColor(Qt::black);
        p.setFont(carlito(pt));
        p.resize(200, 150);
        p.setCaption(QStringLiteral("H\rH\r\rH"));
        const std::vector<int> tops = inkBandTops(p.grab().toImage());
        ASSERT_EQ(tops.size(), 3u) << pt;
        const double h = QFontMetricsF(p.font()).height();
        EXPECT_NEAR(tops[1] - tops[0], h, 1.0) << pt;
        EXPECT_NEAR(tops[2] - tops[1], 2 * h, 1.0) << pt; // an empty line between
    }
}

// A scrolling panel keeps its font; its scroll bar reaches the last line,
// and a text that fits shows no bar.
TEST(CaptionPanel, TallTextScrollsToItsLastLine)
{
    CaptionPanel p;
    p.setFlat(true);
    p.setAlignment(0);
    p.setFont(carlito(12));
    p.resize(300, 100);
    p.setScrollable(true);
    p.setCaption(QStringLiteral("One line"));
    EXPECT_TRUE(p.scrollBar()->isHidden());
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    p.setCaption(lines.join(u'\r'));
    ASSERT_FALSE(p.scrollBar()->isHidden());
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 12);
    const double need = 12 * QFontMetricsF(p.font()).height();
    EXPECT_GE(p.scrollBar()->maximum() + p.textRect().height() + 0.5, need);
    EXPECT_LT(p.scrollBar()->maximum() + p.textRect().height(), need + QFontMetricsF(p.font()).height());
    EXPECT_FALSE(p.scrollBar()->geometry().intersects(p.textRect()));
    p.scrollBar()->setValue(p.scrollBar()->maximum());
    p.setCaption(QStringLiteral("Short again"));
    EXPECT_EQ(p.scrollBar()->value(), 0);
    EXPECT_TRUE(p.scrollBar()->isHidden());
}

// A one-line caption wider than its panel is drawn smaller until it fits;
// the given font comes back with a caption that fits.
TEST(CaptionPanel, AWideOneLineCaptionShrinksToFit)
{
    QWidget window;
    window.setFont(carlito(9));
    CaptionPanel p(&window);
    p.setWordWrap(false);
    p.setAlignment(4);
    p.resize(60, 25);
    p.setCaption(QStringLiteral("0.0250") + QString(8, u' '));
    EXPECT_LT(p.font().pointSizeF(), 9);
    EXPECT_GE(p.font().pointSizeF(), 7);
    EXPECT_LE(QFontMetricsF(p.font()).horizontalAdvance(captionDisplayText(p.Caption())), p.textRect().width());
    p.setCaption(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 9);
    window.setFont(carlito(11)); // still the window's font, not a copy
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 11);
}

// A centred caption stays clear of the spin button its panel holds, and
// takes its font back when the button goes.
TEST(CaptionPanel, ACaptionStaysClearOfItsSpinButton)
{
    QWidget window;
    window.setFont(carlito(10));
    CaptionPanel p(&window);
    p.resize(76, 27);
    p.setCaption(QStringLiteral("   Random"));
    SpinButton spin(&p);
    spin.setGeometry(56, 0, 17, 25);
    spin.show();
    auto letters = [&p] {
        const QFontMetricsF fm(p.font());
        const double w = fm.horizontalAdvance(captionDisplayText(p.Caption()));
        const QRect r = p.textRect();
        return r.left() + (r.width() - w) / 2 + w; // the letters' right end, centred with the blanks
    };
    EXPECT_LT(p.font().pointSizeF(), 10);
    EXPECT_LE(letters(), spin.x());
    spin.hide();
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 10);
}

// A wrapping caption of several words that in one line would reach under
// the spin button breaks its lines short of the button instead; without
// the button it is one line across the whole panel again.
TEST(CaptionPanel, AWrappingCaptionBreaksShortOfItsSpinButton)
{
    QWidget window;
    window.setFont(carlito(10));
    CaptionPanel p(&window);
    p.resize(150, 40);
    const QString caption = QStringLiteral("Usual care practices (20)");
    p.setCaption(caption);
    const QFontMetricsF given(p.font());
    ASSERT_LT(given.horizontalAdvance(caption), p.contentsRect().width()); // one line without a button
    ASSERT_GT(given.horizontalAdvance(caption), p.contentsRect().width() - 40);
    SpinButton spin(&p);
    spin.setGeometry(p.width() - 24, 0, 20, 40);
    spin.show();
    const QFontMetricsF fm(p.font());
    const QRect r = p.textRect();
    EXPECT_LT(r.right(), spin.x());
    EXPECT_EQ(r.left(), p.contentsRect().left());
    EXPECT_GT(fm.horizontalAdvance(caption), r.width()); // so it takes two lines...
    for (const QString &word : caption.split(u' '))
        EXPECT_LE(fm.horizontalAdvance(word), r.width());
    EXPECT_LE(2 * fm.height(), r.height() + 0.5); // ...and both show
    spin.hide();
    EXPECT_EQ(p.textRect(), p.contentsRect());
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 10);
}

// A caption too long for any readable size stops shrinking there: its
// tooltip holds it whole, its lines stop short of the control the panel
// holds, no line is drawn in part, and a shorter caption gives both back.
// A tooltip the program set stays.
TEST(CaptionPanel, ACaptionTooLongForAReadableSizeIsInItsTooltip)
{
    QWidget window;
    window.setFont(carlito(10));
    CaptionPanel p(&window);
    // Room for two lines and most of a third at the readable size.
    const int high = int(2.8 * QFontMetricsF(carlito(6)).height()) + 2;
    p.resize(100, high);
    SpinButton spin(&p);
    spin.setGeometry(p.width() - 24, 0, 20, high);
    spin.show();
    const QString name = QStringLiteral("Primary care practices taking part in the regional trial of 2026 (20)");
    p.setCaption(name);
    EXPECT_TRUE(p.isCut());
    EXPECT_EQ(p.toolTip(), name);
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 6.0);
    EXPECT_LT(p.textRect().right(), spin.x());
    // Painted without its spin button, no letter lies where the button is,
    // and every row of ink belongs to a whole line.
    QImage img(p.size(), QImage::Format_RGB32);
    img.fill(p.BackColor());
    p.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect inner = p.contentsRect().adjusted(1, 1, -1, -1);
    int inkBottom = -1;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (img.pixel(x, y) != p.BackColor().rgb()) {
                EXPECT_LT(x, spin.x()) << x << "," << y;
                inkBottom = std::max(inkBottom, y);
            }
    const QFontMetricsF fm(p.font());
    const int whole = int(p.textRect().height() / fm.height());
    ASSERT_GE(whole, 1);
    EXPECT_LE(inkBottom, p.textRect().top() + (p.textRect().height() + whole * fm.height()) / 2 + 1);

    p.setCaption(QStringLiteral("Practices (20)"));
    EXPECT_FALSE(p.isCut());
    EXPECT_TRUE(p.toolTip().isEmpty());
    EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 10);

    p.setToolTip(QStringLiteral("Power = 0.80"));
    p.setCaption(name);
    EXPECT_EQ(p.toolTip(), QStringLiteral("Power = 0.80"));
    EXPECT_TRUE(p.isCut());
}

// A caption too long for a readable size that ends in a count or a cost:
// the name before it gives way, the number shows whole, clear of the spin
// button, in one of the lines the panel draws; in one line or wrapped, in
// Latin and in Chinese.
TEST(CaptionPanel, ACutCaptionKeepsTheNumberItEndsIn)
{
    struct Case {
        const char *caption, *number;
        bool wrap;
        double lines; // the panel's height in lines at the readable size
    } cases[] = {
        {"Usual care control group practices with the standard follow-up (80)", "(80)", true, 2.8},
        {"Usual care control group practices with the standard follow-up (1,500)", "(1,500)", true, 1.2},
        {"Intervention group practices with the structured follow-up visits (20)", "(20)", false, 1.2},
        {"\u63A5\u53D7\u5E38\u89C4\u62A4\u7406\u548C\u6807\u51C6\u968F\u8BBF\u7684\u5BF9\u7167\u7EC4"
         "\u57FA\u5C42\u533B\u7597\u673A\u6784\u4E0E\u793E\u533A\u536B\u751F\u670D\u52A1\u4E2D\u5FC3 (80)",
         "(80)", true, 2.8},
    };
    for (const Case &c : cases) {
        const QString caption = QString::fromUtf8(c.caption), number = QString::fromLatin1(c.number);
        SCOPED_TRACE(caption.toStdString());
        QWidget window;
        window.setFont(carlito(10));
        CaptionPanel p(&window);
        p.setWordWrap(c.wrap);
        const int high = int(c.lines * QFontMetricsF(carlito(6)).height()) + 2;
        p.resize(110, high);
        SpinButton spin(&p);
        spin.setGeometry(p.width() - 24, 0, 20, high);
        spin.show();
        p.setCaption(caption);
        ASSERT_TRUE(p.isCut());
        EXPECT_EQ(p.toolTip(), caption);
        // The lines as the panel paints them, measured in its own font.
        const QFontMetricsF fm(p.font());
        const QRect r = p.textRect();
        const auto lines = cutCaptionLines(p.Caption(), p.font(), r, p.textFlags());
        ASSERT_FALSE(lines.empty());
        const CutLine &last = lines.back();
        EXPECT_TRUE(last.text.endsWith(number)) << last.text.toStdString();
        EXPECT_TRUE(last.text.contains(QChar(0x2026))) << last.text.toStdString();
        for (const CutLine &line : lines) {
            EXPECT_LE(fm.horizontalAdvance(line.text), r.width() + 0.5) << line.text.toStdString();
            EXPECT_GE(line.band.top(), r.top() - 0.5);
            EXPECT_LE(line.band.bottom(), r.bottom() + 1.5);
            const QRectF letters = captionLetters(line.text, p.font(), line.band, p.textFlags());
            EXPECT_FALSE(letters.adjusted(1, 1, -1, -1).intersects(QRectF(spin.geometry())))
                << line.text.toStdString();
        }
    }
    // A text that fits is left as it is; one without a number is shortened at its end.
    EXPECT_EQ(elideKeepingNumber(QStringLiteral("Practices (20)"), carlito(10), 500), QStringLiteral("Practices (20)"));
    const QString plain = elideKeepingNumber(QStringLiteral("Usual care control group practices"), carlito(10), 60);
    EXPECT_TRUE(plain.endsWith(QChar(0x2026))) << plain.toStdString();
}

// A caption of a million characters is measured and drawn for what its panel
// can show: the window answers at once, the caption shows its start and the
// number it ends in, and Caption() keeps it whole. In words, in one word on
// one line, and in many short lines.
TEST(CaptionPanel, ACaptionOfAMillionCharactersIsLaidOutOnlyAsFarAsItShows)
{
    struct Case {
        const char *what;
        QString caption;
        bool wrap;
    };
    const Case cases[] = {
        {"words", QStringLiteral("Schools ").repeated(125000) + QStringLiteral("(80)"), true},
        {"one word", QString(1000000, u'S') + QStringLiteral(" (80)"), false},
        {"short lines", QStringLiteral("Schools\r").repeated(125000) + QStringLiteral("(80)"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setFont(carlito(10));
        window.resize(400, 200);
        CaptionPanel p(&window);
        p.setWordWrap(c.wrap);
        p.setGeometry(10, 10, 300, 40);
        window.show();
        EXPECT_LT(AnswerMs([&] { p.setCaption(c.caption); }), 100);
        EXPECT_LT(AnswerMs([&] { p.resize(320, 60); }), 100);
        EXPECT_LT(AnswerMs([&] { p.setFont(carlito(9)); }), 100);
        EXPECT_EQ(p.Caption(), c.caption);
        EXPECT_TRUE(p.isCut());
        EXPECT_DOUBLE_EQ(p.font().pointSizeF(), 6.0);
        // The tooltip, too, holds no more than a screen could show.
        EXPECT_EQ(p.toolTip().left(7), c.caption.left(7));
        EXPECT_LT(p.toolTip().size(), c.caption.size());
        EXPECT_TRUE(p.toolTip().endsWith(QStringLiteral("(80)")));
    }
    // The part shown: a caption within the area's bound is itself; a longer
    // one keeps its start and end, no longer than the area has pixels.
    const QString fits = QStringLiteral("Practices (20)");
    EXPECT_EQ(captionWithin(fits, carlito(6), QSizeF(100, 20)), fits);
    const QString huge = QStringLiteral("Schools ").repeated(125000) + QStringLiteral("(80)");
    const QString part = captionWithin(huge, carlito(6), QSizeF(100, 20));
    EXPECT_TRUE(huge.startsWith(part.left(part.indexOf(QChar(0x2026)))));
    EXPECT_TRUE(part.endsWith(QStringLiteral("(80)")));
    const int lines = int(20 / QFontMetricsF(carlito(6)).height()) + 1;
    EXPECT_LE(part.size(), (lines + 1) * (100 + 2) + 1);
    EXPECT_GE(part.indexOf(QChar(0x2026)), lines * 100);
}

// A button caption too long for a readable size: the tooltip holds it.
TEST(Controls, AButtonTooLongForAReadableSizeIsInItsTooltip)
{
    QWidget window;
    OptionButton o(&window);
    o.setFont(carlito(11));
    o.resize(120, 25);
    o.setText(QStringLiteral("Standardized mean difference, d (within)"));
    fitButtonFont(&o);
    EXPECT_DOUBLE_EQ(o.font().pointSizeF(), 6.0);
    EXPECT_EQ(o.toolTip(), o.text());
    o.resize(400, 25);
    o.setFont(carlito(11));
    fitButtonFont(&o);
    EXPECT_DOUBLE_EQ(o.font().pointSizeF(), 11);
    EXPECT_TRUE(o.toolTip().isEmpty());
}

// A tooltip shown for a long name without blanks keeps within the screen:
// every line no wider than half of it, every character in order, for a cut
// panel and a cut button alike.
TEST(Controls, ATooltipWrapsALongNameWithoutBlanks)
{
    QWidget window;
    window.setFont(carlito(10));
    window.resize(300, 200);
    const QString name = QStringLiteral("Regionalprimarycarepractices").repeated(11).left(300);
    CaptionPanel p(&window);
    p.setGeometry(0, 0, 100, 40);
    p.setCaption(name);
    QPushButton b(&window);
    b.setFont(carlito(10));
    b.setGeometry(0, 50, 120, 27);
    b.setText(name);
    fitButtonFont(&b);
    window.show();
    for (QWidget *w : {static_cast<QWidget *>(&p), static_cast<QWidget *>(&b)}) {
        SCOPED_TRACE(w->metaObject()->className());
        ASSERT_EQ(w->toolTip(), name);
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(w, &e);
        ASSERT_TRUE(QToolTip::isVisible());
        const QString shown = QToolTip::text();
        EXPECT_EQ(QString(shown).remove(u'\n'), name);
        const QStringList lines = shown.split(u'\n');
        EXPECT_GT(lines.size(), 1);
        const double half = w->screen()->availableSize().width() / 2.0;
        const QFontMetricsF fm(QToolTip::font());
        for (const QString &line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), half + 0.5) << line.toStdString();
        QToolTip::hideText();
    }
}

// The tooltip of a long text keeps within the screen's height too: no more
// lines than fill half of it, the last ending in an ellipsis, each no wider
// than half the screen, as the tooltip's own font measures them.
TEST(Controls, ATooltipOfALongTextIsBoundedInHeight)
{
    QWidget window;
    window.setFont(carlito(10));
    window.resize(300, 200);
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString text = face.repeated(65535);
    CaptionPanel p(&window);
    p.setGeometry(0, 0, 100, 40);
    p.setCaption(text);
    window.show();
    ASSERT_FALSE(p.toolTip().isEmpty());
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), p.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&p, &e);
    ASSERT_TRUE(QToolTip::isVisible());
    const QStringList lines = QToolTip::text().split(u'\n');
    QWidget *label = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QLabel") && w->isVisible() && w->objectName() == QLatin1String("qtooltip_label"))
            label = w;
    ASSERT_NE(label, nullptr);
    const QSize screen = p.screen()->availableSize();
    const QFontMetricsF fm(label->font());
    EXPECT_GT(lines.size(), 1);
    EXPECT_LE(lines.size() * fm.lineSpacing(), screen.height() / 2.0 + 0.5) << lines.size() << " lines";
    EXPECT_LE(label->sizeHint().height(), screen.height());
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    for (const QString &line : lines) {
        EXPECT_LE(fm.horizontalAdvance(line), screen.width() / 2.0 + 0.5);
        EXPECT_TRUE(QString(line).remove(QChar(0x2026)).remove(face).isEmpty()) << "a face cut in two";
    }
    QToolTip::hideText();
}

// A push button's caption too long for a readable size shows its start
// with an ellipsis, not a middle cut at both ends; the tooltip holds it
// whole, and a wider button shows it whole again.
TEST(Controls, APushButtonTooLongShowsItsStartShortened)
{
    QWidget window;
    QPushButton b(&window);
    b.setFont(carlito(10));
    b.resize(200, 27);
    const QString caption = QStringLiteral("Usual care control group practices with the standard follow-up-group mean");
    b.setText(caption);
    fitButtonFont(&b);
    EXPECT_DOUBLE_EQ(b.font().pointSizeF(), 6.0);
    EXPECT_EQ(b.toolTip(), caption);
    EXPECT_TRUE(b.text().startsWith(QStringLiteral("Usual care"))) << b.text().toStdString();
    EXPECT_TRUE(b.text().endsWith(QChar(0x2026))) << b.text().toStdString();
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    const double room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b).width();
    EXPECT_LE(QFontMetricsF(b.font()).horizontalAdvance(b.text()), room);
    b.resize(600, 27);
    b.setFont(carlito(10));
    fitButtonFont(&b);
    EXPECT_EQ(b.text(), caption);
    EXPECT_TRUE(b.toolTip().isEmpty());
}

// A press belongs to the panel under the pointer, not also to the panel
// that holds it.
TEST(CaptionPanel, APressIsTheInnerPanelsAlone)
{
    CaptionPanel outer;
    outer.resize(200, 50);
    CaptionPanel inner(&outer);
    inner.setGeometry(100, 10, 80, 30);
    QSignalSpy outerDowns(&outer, &CaptionPanel::mouseDown);
    QSignalSpy innerDowns(&inner, &CaptionPanel::mouseDown);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(105, 15), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&inner, &press);
    EXPECT_EQ(innerDowns.count(), 1);
    EXPECT_EQ(outerDowns.count(), 0);
}

TEST(Controls, SpinCheckAndOption)
{
    SpinButton s;
    QSignalSpy up(&s, &SpinButton::SpinUp), down(&s, &SpinButton::SpinDown);
    s.clickUp();
    s.clickDown();
    s.clickDown();
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 2);

    CheckBox3D c;
    QSignalSpy clicked(&c, &CheckBox3D::clickedValue);
    c.setValue(1);
    EXPECT_EQ(clicked.count(), 0); // code does not raise the click
    EXPECT_TRUE(c.isChecked());
    c.click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
    EXPECT_EQ(c.Value(), 0);

    OptionButton o;
    o.setValue(true);
    EXPECT_TRUE(o.Value());
}

TEST(Geometry, TwipsReadBackAsWritten)
{
    QWidget parent;
    QWidget w(&parent);
    Move(&w, 1360, 0, 740, 405);
    EXPECT_EQ(Left(&w), 1360);
    EXPECT_EQ(Width(&w), 740);
    EXPECT_EQ(Height(&w), 405);
    EXPECT_EQ(w.x(), toPx(1360));
    w.move(10, 10); // moved in pixels: the twips follow the pixels
    EXPECT_EQ(Left(&w), static_cast<int>(std::lround(toTwips(10))));
    EXPECT_EQ(fromRGB(RGB(43, 67, 106)), QColor(43, 67, 106));
}

class CommandBarTest : public ::testing::Test {
protected:
    QMainWindow window;
    CommandBar bar{&window, QStringLiteral("ActiveBar1")};
    void SetUp() override
    {
        bar.addBand(QStringLiteral("popUnits"), BandKind::Popup);
        bar.addBand(QStringLiteral("popLinkN4"), BandKind::Popup);
        bar.addBand(QStringLiteral("mnuMain"), BandKind::MenuBar);
        bar.addBand(QStringLiteral("Band1"), BandKind::Toolbar);
        bar.addTool(QStringLiteral("mnuMain"), QStringLiteral("Units"), QStringLiteral("&Units"), false,
                    QStringLiteral("popUnits"));
        bar.addTool(QStringLiteral("popUnits"), QStringLiteral("Link N for Level 4"), QStringLiteral("Link"), true);
        bar.addTool(QStringLiteral("popLinkN4"), QStringLiteral("Link N for Level 4"));
        bar.addTool(QStringLiteral("Band1"), QStringLiteral("Show power using digits"));
    }
};

TEST_F(CommandBarTest, BandsAndToolsByName)
{
    ASSERT_NE(bar.band(QStringLiteral("popUnits")), nullptr);
    EXPECT_EQ(bar.band(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(bar.tool(QStringLiteral("popUnits"), QStringLiteral("nope")), nullptr);
    EXPECT_EQ(bar.tool(QStringLiteral("Band1"), QStringLiteral("Link N for Level 4")), nullptr);
    EXPECT_NE(bar.band(QStringLiteral("mnuMain"))->menuBar(), nullptr);
    EXPECT_NE(bar.band(QStringLiteral("Band1"))->toolBar(), nullptr);
    EXPECT_NE(bar.band(QStringLiteral("popUnits"))->menu(), nullptr);
    Tool *entry = bar.tool(QStringLiteral("mnuMain"), QStringLiteral("Units"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->action()->menu(), bar.band(QStringLiteral("popUnits"))->menu());
    EXPECT_EQ(bar.tool(QStringLiteral("Band1"), QStringLiteral("Show power using digits"))->Caption(),
              "Show power using digits"); // the name when no caption is given
}

TEST_F(CommandBarTest, OneToolInSeveralBandsSharesItsState)
{
    Tool *a = bar.tool(QStringLiteral("popUnits"), QStringLiteral("Link N for Level 4"));
    Tool *b = bar.tool(QStringLiteral("popLinkN4"), QStringLiteral("Link N for Level 4"));
    ASSERT_EQ(a, b);
    EXPECT_TRUE(b->Checked()); // placed again, it kept its state
    a->setCaption(QStringLiteral("Link number of schools for the two groups"));
    a->setVisible(false);
    a->setEnabled(false);
    a->setChecked(false);
    for (const char *band : {"popUnits", "popLinkN4"}) {
        QMenu *m = bar.band(QString::fromLatin1(band))->menu();
        ASSERT_EQ(m->actions().size(), 1);
        QAction *act = m->actions().front();
        EXPECT_EQ(act->text(), "Link number of schools for the two groups");
        EXPECT_FALSE(act->isVisible());
        EXPECT_FALSE(act->isEnabled());
        EXPECT_FALSE(act->isChecked());
    }
}

TEST_F(CommandBarTest, ClickHandlerGetsTheNameAndMarksStay)
{
    std::vector<QString> clicked;
    bar.setClickHandler([&](const QString &n) { clicked.push_back(n); });
    Tool *t = bar.tool(QStringLiteral("Link N for Level 4"));
    t->action()->trigger();
    bar.tool(QStringLiteral("Show power using digits"))->action()->trigger();
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0], "Link N for Level 4");
    EXPECT_EQ(clicked[1], "Show power using digits");
    EXPECT_TRUE(t->Checked()); // only code changes a mark
    EXPECT_TRUE(t->action()->isChecked());
    bar.tool(QStringLiteral("Units"))->action()->trigger(); // a menu entry is no command
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(CommandBarTest, PopupBandShowsAtAPosition)
{
    window.show();
    bar.PopupMenu(QStringLiteral("popLinkN4"), QPoint(50, 60));
    EXPECT_EQ(bar.lastPopup(), "popLinkN4");
    QMenu *m = bar.band(QStringLiteral("popLinkN4"))->menu();
    EXPECT_TRUE(m->isVisible());
    m->hide();
    bar.PopupMenu(QStringLiteral("mnuMain"), QPoint(0, 0)); // not a pop-up band: nothing
    EXPECT_EQ(bar.lastPopup(), "popLinkN4");
}
