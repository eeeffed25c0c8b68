#include "controls.h"
#include "captiontext.h"
#include "format.h"
#include "geometry.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {
void nameIt(QObject *o, const QString &name)
{
    if (!name.isEmpty())
        o->setObjectName(name);
}
int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}
int vbButtons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
QPoint inTwips(QPointF p)
{
    return QPoint(static_cast<int>(toTwips(static_cast<int>(p.x()))), static_cast<int>(toTwips(static_cast<int>(p.y()))));
}
} // namespace

// ---------------------------------------------------------------- NumBox

NumBox::NumBox(QWidget *parent, const QString &name) : QLineEdit(parent)
{
    nameIt(this, name);
    connect(this, &QLineEdit::returnPressed, this, &NumBox::takeTyped);
    redisplay();
}

void NumBox::setValue(double v)
{
    // A box holds a number: infinities, NaN and what its kind cannot hold
    // are refused here, where every box, menu and dialog sets its value,
    // and the value stays.
    if (!takes(v)) {
        redisplay();
        return;
    }
    v = normalized(v);
    const bool changed = v != m_value;
    m_value = v;
    redisplay();
    if (changed)
        emit valueChanged(v);
}

void NumBox::setFmtDecDigits(int decimals)
{
    m_decimals = decimals < 0 ? 0 : decimals;
    redisplay();
    // On every set, even of the same number, so whoever keeps the decimals
    // never misses one.
    emit decimalsChanged(m_decimals);
}

void NumBox::focusOutEvent(QFocusEvent *e)
{
    takeTyped();
    QLineEdit::focusOutEvent(e);
}

void NumBox::takeTyped()
{
    if (!isModified() || isReadOnly())
        return;
    setModified(false);
    if (const auto v = TypedValue(text()))
        setValue(*v);
    else
        redisplay(); // not a number: the value stays as it was
}

std::optional<double> NumBox::TypedNumber(const QString &typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool NumBox::takes(double v) const { return std::isfinite(v); }

std::optional<double> NumBox::TypedValue(const QString &typed) const
{
    const auto v = TypedNumber(typed);
    if (!v || !takes(*v))
        return std::nullopt;
    return v;
}

void NumBox::redisplay()
{
    setText(fmtDec(m_value, m_decimals));
    setModified(false);
}

WholeBox::WholeBox(QWidget *parent, const QString &name) : NumBox(parent, name) {}

double WholeBox::normalized(double v) const { return static_cast<double>(toWhole(v)); }

// The 64-bit range: converting a double past it has no defined result.
bool WholeBox::takes(double v) const { return v >= -0x1p63 && v < 0x1p63; }

qint64 WholeBox::wholeValue() const { return static_cast<qint64>(Value()); }
void WholeBox::setWholeValue(qint64 v) { setValue(static_cast<double>(v)); }

TextBox::TextBox(QWidget *parent, const QString &name) : QLineEdit(parent) { nameIt(this, name); }

void TextBox::setBound(int characters)
{
    m_bound = characters;
    // Every character may take two units of the text.
    setMaxLength(std::max(characters, 1) * 2);
}

bool TextBox::takes(const QString &pasted, bool replacesSelection)
{
    const QString kept = replacesSelection && hasSelectedText() ? QString(text()).remove(selectionStart(), selectedText().size())
                                                                : text();
    const qsizetype total = characterCount(kept) + characterCount(pasted);
    if (m_bound <= 0 || total <= m_bound)
        return true;
    emit pasteRefused(total, m_bound);
    return false;
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste) && !isReadOnly() && !takes(QGuiApplication::clipboard()->text(), true)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextBox::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto *pasting = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(pasting, &QAction::triggered, this, nullptr);
        connect(pasting, &QAction::triggered, this, [this] {
            if (takes(QGuiApplication::clipboard()->text(), true))
                paste();
        });
    }
    menu->popup(e->globalPos());
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()
        && !takes(clipboard->text(QClipboard::Selection), false)) {
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TextBox::dropEvent(QDropEvent *e)
{
    if (e->mimeData()->hasText() && !isReadOnly() && !takes(e->mimeData()->text(), false)) {
        e->ignore();
        return;
    }
    QLineEdit::dropEvent(e);
}

// ---------------------------------------------------------------- CaptionPanel

namespace {

// Shows a widget's tooltip, or an item's where the widget is a list's
// viewport, in lines no wider than half its screen, and no more of them than
// fill half its height: Qt breaks a tooltip only between words, so a long
// name without blanks would run past the screen's edge, and a long text
// would cover it. The tooltip itself stays the whole text.
class WrappedTips : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (e->type() != QEvent::ToolTip || !w)
            return QObject::eventFilter(watched, e);
        const auto *help = static_cast<QHelpEvent *>(e);
        const auto *view = qobject_cast<const QAbstractItemView *>(w->parentWidget());
        const QString text = view && view->viewport() == w
                                 ? view->indexAt(help->pos()).data(Qt::ToolTipRole).toString()
                                 : w->toolTip();
        if (text.isEmpty())
            return QObject::eventFilter(watched, e);
        const QScreen *screen = w->screen();
        const QSize area = screen ? screen->availableSize() : QSize(1920, 1080);
        const int lines = static_cast<int>(area.height() / 2.0 / QFontMetricsF(QToolTip::font()).lineSpacing());
        QToolTip::showText(help->globalPos(), boundedLines(text, QToolTip::font(), area.width() / 2.0, lines), w,
                           QRect(), w->toolTipDuration());
        return true;
    }
};

} // namespace

void wrapToolTips(QWidget *w)
{
    static QPointer<WrappedTips> tips;
    if (!tips)
        tips = new WrappedTips(QCoreApplication::instance());
    w->removeEventFilter(tips);
    w->installEventFilter(tips);
}

CaptionPanel::CaptionPanel(QWidget *parent, const QString &name) : QFrame(parent)
{
    nameIt(this, name);
    wrapToolTips(this);
    setContentsMargins(4, 1, 4, 1);
    m_back = palette().color(QPalette::Window);
    m_fore = palette().color(QPalette::WindowText);
    m_floodColor = QColor(0, 0, 192);
}

void CaptionPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (m_scroll)
        m_scroll->setValue(0); // a new text is read from its start
    fitFont();
    updateScroll();
    update();
}

void CaptionPanel::setAlignment(int code)
{
    m_alignment = code;
    update();
}

void CaptionPanel::setBevelOuter(int bevel)
{
    m_bevel = bevel;
    update();
}

void CaptionPanel::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void CaptionPanel::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void CaptionPanel::setForeColor(const QColor &c)
{
    m_fore = c;
    update();
}

void CaptionPanel::setFloodPercent(int percent)
{
    m_flood = percent < -1 ? -1 : (percent > 100 ? 100 : percent);
    update();
}

void CaptionPanel::setFloodColor(const QColor &c)
{
    m_floodColor = c;
    update();
}

void CaptionPanel::setWordWrap(bool wrap)
{
    m_wrap = wrap;
    fitFont();
    updateScroll();
    update();
}

void CaptionPanel::setBreaksLongWords(bool on)
{
    m_breakWords = on;
    fitFont();
    updateScroll();
    update();
}

void CaptionPanel::setScrollable(bool on)
{
    if (on == (m_scroll != nullptr))
        return;
    if (on) {
        m_scroll = new QScrollBar(Qt::Vertical, this);
        m_scroll->setObjectName(QStringLiteral("scrollBar"));
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->hide();
        connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    } else {
        delete m_scroll;
        m_scroll = nullptr;
    }
    // A scroll bar reaches the whole caption; without one, what fits is cut.
    if (on)
        m_shown = m_caption;
    else
        fitFont();
    updateScroll();
    update();
}

QRect CaptionPanel::textRect() const
{
    QRect r = contentsRect();
    if (m_scroll && !m_scroll->isHidden())
        r.setRight(m_scroll->x() - 2);
    else if (m_textRight >= 0)
        r.setRight(std::min(r.right(), m_textRight));
    return r;
}

int CaptionPanel::textFlags() const { return int(qtAlignment()) | (m_wrap ? Qt::TextWordWrap : 0); }

void CaptionPanel::updateScroll()
{
    if (!m_scroll)
        return;
    const QRect all = contentsRect();
    const int barWidth = m_scroll->sizeHint().width();
    auto heightAt = [&](int width) { return captionTextHeight(m_shown, font(), width, textFlags()); };
    const bool needed = !m_shown.isEmpty() && heightAt(all.width()) > all.height();
    m_scroll->setVisible(needed);
    if (!needed) {
        m_scroll->setRange(0, 0);
        return;
    }
    m_scroll->setGeometry(width() - barWidth, 0, barWidth, height());
    const QRect r = textRect();
    const int over = static_cast<int>(std::ceil(heightAt(r.width()))) - r.height();
    m_scroll->setRange(0, std::max(over, 0));
    m_scroll->setPageStep(r.height());
    m_scroll->setSingleStep(std::max(QFontMetrics(font()).height(), 1));
}

namespace {
// Below this size a caption is no longer read: it stops shrinking there.
constexpr double kReadablePoints = 6.0;
} // namespace

void CaptionPanel::fitFont()
{
    if (m_fitting)
        return;
    m_fitting = true;
    if (m_fitted) {
        setFont(m_givenExplicit ? m_given : QFont());
        m_fitted = false;
    }
    m_textRight = -1;
    bool cut = false;
    // Whatever the caption's length, only what the panel could show at the
    // readable size is measured and drawn; a scroll bar reaches every line.
    QFont smallest = font();
    if (smallest.pointSizeF() > kReadablePoints)
        smallest.setPointSizeF(kReadablePoints);
    m_shown = m_scroll ? m_caption : captionWithin(m_caption, smallest, contentsRect().size());
    const bool shortened = m_shown.size() != m_caption.size();
    // A scrolling panel keeps its font: its scroll bar reaches every line.
    if (!m_scroll && !m_caption.isEmpty() && font().pointSizeF() > 0) {
        const QRect area = textRect();
        const QString text = captionDisplayText(m_shown);
        const QStringList pieces = m_wrap ? text.split(QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts)
                                          : text.split(u'\n');
        // The controls the panel holds (spin buttons, value boxes, inner panels).
        QList<const QWidget *> controls;
        for (const QWidget *c : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!c->isHidden() && !c->isWindow())
                controls << c;
        const int flags = textFlags();
        auto fits = [&](const QFont &f, const QRect &in) {
            const QFontMetricsF fm(f);
            if (!(m_wrap && m_breakWords))
                for (const QString &piece : pieces)
                    if (fm.horizontalAdvance(piece) > in.width())
                        return false;
            const double height = captionTextHeight(m_shown, f, in.width(), textFlags());
            if (height > in.height() + 0.5)
                return false;
            // The letters keep clear of the controls the panel holds: those
            // of a caption in one line, the lines' band of a wrapped one.
            QRectF letters = captionLetters(m_shown, f, in, textFlags());
            if (m_wrap && height >= 1.5 * fm.height()) {
                double top = in.top();
                if (flags & Qt::AlignBottom)
                    top = in.bottom() + 1 - height;
                else if (flags & Qt::AlignVCenter)
                    top = in.top() + (in.height() - height) / 2;
                letters = QRectF(in.left(), top, in.width(), height);
            }
            for (const QWidget *c : controls)
                if (QRectF(c->geometry()).intersects(letters))
                    return false;
            return true;
        };
        // The part of the area left of the nearest control over it.
        QRect shortArea;
        for (const QWidget *c : controls)
            if (c->geometry().intersects(area) && c->x() > area.left()) {
                const QRect r = area.adjusted(0, 0, c->x() - 1 - area.right(), 0);
                if (shortArea.isNull() || r.width() < shortArea.width())
                    shortArea = r;
            }
        auto fitsSomewhere = [&](const QFont &f) {
            if (fits(f, area))
                return true;
            if (!m_wrap || shortArea.isNull() || !fits(f, shortArea))
                return false;
            m_textRight = shortArea.right();
            return true;
        };
        // A shortened caption fits at no size: it goes to the readable one at once.
        if (area.width() > 0 && area.height() > 0 && (shortened || !fitsSomewhere(font()))) {
            m_given = font();
            m_givenExplicit = testAttribute(Qt::WA_SetFont);
            QFont f = font();
            bool fitted = false;
            for (double pt = f.pointSizeF() - 0.25; pt >= kReadablePoints && !fitted && !shortened; pt -= 0.25) {
                f.setPointSizeF(pt);
                fitted = fitsSomewhere(f);
            }
            // Too long for any readable size: the smallest shows the most,
            // never under a control; the tooltip holds the whole text.
            if (!fitted) {
                f.setPointSizeF(std::min(m_given.pointSizeF(), kReadablePoints));
                if (!shortArea.isNull())
                    m_textRight = shortArea.right();
                cut = true;
            }
            setFont(f);
            m_fitted = true;
        }
        update();
    }
    m_cut = cut;
    // The tooltip is the panel's own only while it stands for a cut caption.
    if (cut && (toolTip().isEmpty() || toolTip() == m_cutTip)) {
        // Whole, unless it is more than a screen could show.
        const QSize screenArea = screen() ? screen()->availableSize() : QSize(1920, 1080);
        setToolTip(captionDisplayText(captionWithin(m_caption, QToolTip::font(), screenArea)));
        m_cutTip = toolTip();
    } else if (!cut && !m_cutTip.isEmpty()) {
        if (toolTip() == m_cutTip)
            setToolTip(QString());
        m_cutTip.clear();
    }
    m_fitting = false;
}

bool CaptionPanel::isCut() const { return m_cut; }

void CaptionPanel::resizeEvent(QResizeEvent *e)
{
    fitFont();
    updateScroll();
    QFrame::resizeEvent(e);
}

void CaptionPanel::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange && !m_fitting) {
        m_fitted = false; // a font from outside is the one given
        fitFont();
        updateScroll();
    }
    QFrame::changeEvent(e);
}

void CaptionPanel::childEvent(QChildEvent *e)
{
    // A control shown, hidden or moved inside may change what fits.
    if (e->added() && e->child()->isWidgetType())
        e->child()->installEventFilter(this);
    QFrame::childEvent(e);
}

bool CaptionPanel::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->isWidgetType() && watched != m_scroll && watched->parent() == this && !m_caption.isEmpty())
            fitFont();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, e);
}

void CaptionPanel::wheelEvent(QWheelEvent *e)
{
    if (m_scroll && !m_scroll->isHidden())
        QCoreApplication::sendEvent(m_scroll, e);
    else
        QFrame::wheelEvent(e);
}

Qt::Alignment CaptionPanel::qtAlignment() const
{
    // Codes: 0-2 left, 3-5 right, 6-8 centre; within each top, middle, bottom.
    const int code = (m_alignment >= 0 && m_alignment <= 8) ? m_alignment : 7;
    Qt::Alignment h = code < 3 ? Qt::AlignLeft : (code < 6 ? Qt::AlignRight : Qt::AlignHCenter);
    const int v = code % 3;
    Qt::Alignment vert = v == 0 ? Qt::AlignTop : (v == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
    return h | vert;
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, m_back);
    if (m_flood >= 0) {
        QRect bar = r.adjusted(2, 2, -2, -2);
        bar.setWidth(bar.width() * m_flood / 100);
        p.fillRect(bar, m_floodColor);
    }
    if (m_bevel != 0) {
        const QColor light = m_back.lighter(150), dark = m_back.darker(160);
        const QColor tl = m_bevel == 1 ? dark : light, br = m_bevel == 1 ? light : dark;
        p.setPen(tl);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(br);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (!m_caption.isEmpty()) {
        p.setPen(m_fore);
        // Text in a flood bar is drawn once, over the bar.
        if (isCut())
            drawCutCaptionText(p, textRect(), m_shown, font(), textFlags());
        else
            drawCaptionText(p, textRect(), m_shown, font(), textFlags(), m_scroll ? m_scroll->value() : 0);
    }
}

void CaptionPanel::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    emit mouseDown(vbButton(e->button()), vbShift(e->modifiers()), inTwips(e->position()));
    // The press is this panel's alone: passed on, a panel under it would
    // answer it too (one right-click, two menus).
    e->accept();
}

void CaptionPanel::mouseReleaseEvent(QMouseEvent *e)
{
    const bool was = m_pressed;
    m_pressed = false;
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    e->accept();
}

void CaptionPanel::enterEvent(QEnterEvent *e)
{
    emit mouseEnter(vbButtons(e->buttons()), vbShift(e->modifiers()), inTwips(e->position()));
    QFrame::enterEvent(e);
}

// ---------------------------------------------------------------- SpinButton

SpinButton::SpinButton(QWidget *parent, const QString &name) : QWidget(parent)
{
    nameIt(this, name);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (auto *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(6, 6));
    }
    connect(m_up, &QToolButton::clicked, this, &SpinButton::SpinUp);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::SpinDown);
    resize(20, 26);
}

void SpinButton::clickUp() { m_up->click(); }
void SpinButton::clickDown() { m_down->click(); }

void SpinButton::resizeEvent(QResizeEvent *)
{
    const int h = height() / 2;
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, h, width(), height() - h);
}

// ---------------------------------------------------------------- CheckBox3D

CheckBox3D::CheckBox3D(QWidget *parent, const QString &name) : QCheckBox(parent)
{
    nameIt(this, name);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        m_value = checked ? 1 : 0;
        emit valueChanged(m_value);
        emit clickedValue(m_value);
    });
}

void CheckBox3D::setValue(int v)
{
    m_value = v;
    {
        QSignalBlocker block(this);
        setChecked(v != 0);
    }
    // On every set, as for a box's decimals.
    emit valueChanged(v);
}

OptionButton::OptionButton(QWidget *parent, const QString &name) : QRadioButton(parent) { nameIt(this, name); }

void fitButtonFont(QAbstractButton *button)
{
    QFont f = button->font();
    if (f.pointSizeF() <= 0)
        return;
    // A caption this function shortened before stands for the whole one.
    const QString shortened = button->property("tw_shortCaption").toString();
    const QString whole = !shortened.isEmpty() && button->text() == shortened
                              ? button->property("tw_wholeCaption").toString()
                              : button->text();
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = whole;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    auto *push = qobject_cast<QPushButton *>(button);
    if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    const double room = button->style()->subElementRect(contents, &opt, button).width();
    QString text = whole;
    text.remove(u'&');
    // Half a point at a time, never below a readable size.
    while (f.pointSizeF() > kReadablePoints && QFontMetricsF(f).horizontalAdvance(text) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    button->setFont(f);
    // Still too long: the tooltip shows the whole caption. A push button,
    // which centres its caption, shows its start shortened with an ellipsis
    // instead of a middle cut off at both ends.
    const bool cut = QFontMetricsF(f).horizontalAdvance(text) > room;
    QString shown = whole;
    if (cut && push)
        shown = elideKeepingNumber(text, f, room).replace(u'&', QStringLiteral("&&"));
    if (button->text() != shown)
        button->setText(shown);
    button->setProperty("tw_shortCaption", shown != whole ? shown : QString());
    button->setProperty("tw_wholeCaption", shown != whole ? whole : QString());
    if (cut) {
        button->setToolTip(text);
        wrapToolTips(button);
    }
    else if (button->toolTip() == text)
        button->setToolTip(QString());
}

// ---------------------------------------------------------------- InFormPane

InFormPane::InFormPane(QWidget *parent, const QString &name) : QFrame(parent)
{
    nameIt(this, name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_title = new QLabel(this);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("x"));
    m_close->setAutoRaise(true);
    m_body = new QWidget(this);
    connect(m_close, &QToolButton::clicked, this, &InFormPane::closeClicked);
}

void InFormPane::setTitle(const QString &title)
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
}

void InFormPane::resizeEvent(QResizeEvent *)
{
    const int strip = 20;
    m_title->setGeometry(4, 0, width() - strip - 8, strip);
    m_close->setGeometry(width() - strip - 2, 1, strip, strip - 2);
    m_body->setGeometry(2, strip, width() - 4, height() - strip - 2);
}

} // namespace tw
