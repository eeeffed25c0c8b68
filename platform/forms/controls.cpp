#include "controls.h"
#include "format.h"
#include "geometry.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QToolButton>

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
    // A box holds a number: infinities and NaN are refused here, where
    // every box, menu and dialog sets its value, and the value stays.
    if (!std::isfinite(v)) {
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
    if (const auto v = TypedNumber(text()))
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

void NumBox::redisplay()
{
    setText(fmtDec(m_value, m_decimals));
    setModified(false);
}

WholeBox::WholeBox(QWidget *parent, const QString &name) : NumBox(parent, name) {}

double WholeBox::normalized(double v) const { return static_cast<double>(toWhole(v)); }

qint64 WholeBox::wholeValue() const { return static_cast<qint64>(Value()); }
void WholeBox::setWholeValue(qint64 v) { setValue(static_cast<double>(v)); }

TextBox::TextBox(QWidget *parent, const QString &name) : QLineEdit(parent) { nameIt(this, name); }

// ---------------------------------------------------------------- CaptionPanel

CaptionPanel::CaptionPanel(QWidget *parent, const QString &name) : QFrame(parent)
{
    nameIt(this, name);
    m_back = palette().color(QPalette::Window);
    m_fore = palette().color(QPalette::WindowText);
    m_floodColor = QColor(0, 0, 192);
}

void CaptionPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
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
    update();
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
        QString text = m_caption;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        // Blanks at the ends of a line are part of the caption's placing.
        QStringList lines = text.split(u'\n');
        for (QString &line : lines) {
            for (qsizetype i = 0; i < line.size() && line[i] == u' '; ++i)
                line[i] = QChar(0x00A0);
            for (qsizetype i = line.size() - 1; i >= 0 && line[i] == u' '; --i)
                line[i] = QChar(0x00A0);
        }
        text = lines.join(u'\n');
        p.setPen(m_fore);
        p.setFont(font());
        int flags = int(qtAlignment()) | (m_wrap ? Qt::TextWordWrap : 0);
        // Text in a flood bar is drawn once, over the bar.
        p.drawText(r.adjusted(4, 1, -4, -1), flags, text);
    }
}

void CaptionPanel::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    emit mouseDown(vbButton(e->button()), vbShift(e->modifiers()), inTwips(e->position()));
    QFrame::mousePressEvent(e);
}

void CaptionPanel::mouseReleaseEvent(QMouseEvent *e)
{
    const bool was = m_pressed;
    m_pressed = false;
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(e);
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
        emit clickedValue(m_value);
    });
}

void CheckBox3D::setValue(int v)
{
    m_value = v;
    QSignalBlocker block(this);
    setChecked(v != 0);
}

OptionButton::OptionButton(QWidget *parent, const QString &name) : QRadioButton(parent) { nameIt(this, name); }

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
