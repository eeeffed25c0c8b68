// The controls the windows are built from: numeric, text and whole-number
// boxes, 3-D caption panels (also as bars), spin buttons, check boxes,
// option buttons and an in-form pane.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QToolButton;
class QLabel;
class QScrollBar;

namespace tw {

// Holds a double and a number of decimals and shows the value with those
// decimals. The value is the truth; the shown text is never read back. A
// person's typing is taken as a new value when the edit ends.
class NumBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumBox(QWidget *parent = nullptr, const QString &name = {});

    double Value() const { return m_value; }
    void setValue(double v);
    int FmtDecDigits() const { return m_decimals; }
    virtual void setFmtDecDigits(int decimals);
    QString Text() const { return text(); }
    // Typed text as a box takes it: a finite number in the user's or the C
    // locale, else nothing.
    static std::optional<double> TypedNumber(const QString &typed);
    // Typed text as this box takes it: a number it may hold, else nothing.
    std::optional<double> TypedValue(const QString &typed) const;

signals:
    void valueChanged(double value);
    void decimalsChanged(int decimals);

protected:
    void focusOutEvent(QFocusEvent *e) override;
    // What a box of this kind keeps of a value it is given.
    virtual double normalized(double v) const { return v; }
    // Whether a box of this kind can hold the value at all.
    virtual bool takes(double v) const;

private:
    void takeTyped();
    void redisplay();
    double m_value = 0.0;
    int m_decimals = 0;
};

// A numeric box for whole numbers: no decimals, values rounded when set.
class WholeBox : public NumBox {
    Q_OBJECT
public:
    explicit WholeBox(QWidget *parent = nullptr, const QString &name = {});
    qint64 wholeValue() const;
    void setWholeValue(qint64 v);
    void setFmtDecDigits(int) override {}

protected:
    double normalized(double v) const override;
    bool takes(double v) const override;
};

// A single-line text box. A paste (the keys, the menu, the middle button or
// a drop) that would carry it past its bound puts nothing in and says so.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr, const QString &name = {});
    // The most characters the box takes from a paste, a pair of surrogates
    // counting one; it has room for every text within the bound. Without
    // one, a paste is cut to the box's length as Qt cuts it.
    void setBound(int characters);
    int bound() const { return m_bound; }

signals:
    // The box would have held `characters` (its text with the paste), more
    // than its bound: nothing was pasted.
    void pasteRefused(qsizetype characters, int bound);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // False, with pasteRefused sent, when the text would carry the box past its bound.
    bool takes(const QString &pasted, bool replacesSelection);
    int m_bound = 0;
};

// The 3-D caption panel: a container with a plain-text caption, alignment
// codes 0..8 (left/right/centre by top/middle/bottom, 7 centre-middle), a
// bevel, colours and an optional filled fraction for bars.
class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    explicit CaptionPanel(QWidget *parent = nullptr, const QString &name = {});

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int Alignment() const { return m_alignment; }
    void setAlignment(int code);
    // 0 flat (no bevel), 1 inset, 2 raised.
    int BevelOuter() const { return m_bevel; }
    void setBevelOuter(int bevel);
    void setFlat(bool flat) { setBevelOuter(flat ? 0 : 2); }
    bool isFlat() const { return m_bevel == 0; }
    void setBold(bool bold);
    bool isBold() const { return font().bold(); }
    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor &c);
    QColor ForeColor() const { return m_fore; }
    void setForeColor(const QColor &c);
    // Bars: the filled percentage 0..100 and its colour; -1 draws no bar.
    int FloodPercent() const { return m_flood; }
    void setFloodPercent(int percent);
    void setFloodColor(const QColor &c);
    QColor FloodColor() const { return m_floodColor; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wrap; }
    // A wrapped word wider than the text area is broken where its line ends,
    // as it is drawn, instead of shrinking the caption to fit it whole.
    void setBreaksLongWords(bool on);
    bool breaksLongWords() const { return m_breakWords; }
    // The font the panel was given, before it shrank a caption to fit.
    QFont givenFont() const { return m_fitted ? m_given : font(); }
    // A fixed text area whose text may be taller than the panel shows a
    // vertical scroll bar at its right edge instead of cutting lines.
    void setScrollable(bool on);
    QScrollBar *scrollBar() const { return m_scroll; }
    // Where the caption is drawn: the contents rect less a shown scroll bar.
    QRect textRect() const;

    Qt::Alignment qtAlignment() const;
    int textFlags() const;
    // Whether the caption is too long for the panel at a readable size: its
    // tooltip then shows it whole, unless the program gave it one of its own.
    bool isCut() const;

signals:
    void clicked();
    // Button 1 left, 2 right, 4 middle; shift 1 shift, 2 ctrl, 4 alt; position in twips.
    void mouseDown(int button, int shift, QPoint posTwips);
    void mouseEnter(int button, int shift, QPoint posTwips);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void childEvent(QChildEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void updateScroll();
    void fitFont();
    QString m_caption;
    // The part of the caption the panel measures and draws (captionWithin).
    QString m_shown;
    int m_alignment = 7;
    int m_bevel = 2;
    QColor m_back, m_fore, m_floodColor;
    int m_flood = -1;
    bool m_wrap = true;
    bool m_breakWords = false;
    bool m_pressed = false;
    QScrollBar *m_scroll = nullptr;
    // A one-line caption wider than its area is drawn in a smaller font;
    // the font the panel was given comes back when the caption fits again.
    bool m_fitting = false, m_fitted = false, m_givenExplicit = false;
    QFont m_given;
    // A wrapping caption that in one line would lie under a control it holds
    // breaks its lines short of the control, and a cut one stops short of
    // it: the text area's right edge, -1 while it uses the whole area.
    int m_textRight = -1;
    // The tooltip set for a cut caption, empty while the caption fits.
    QString m_cutTip;
    bool m_cut = false;
};

// An up/down button pair.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr, const QString &name = {});
    void clickUp();
    void clickDown();

signals:
    void SpinUp();
    void SpinDown();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QToolButton *m_up, *m_down;
};

// A check box whose value is a number: 0 clear, anything else checked; a
// click by a person sets 1 or 0 and raises clickedValue.
class CheckBox3D : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox3D(QWidget *parent = nullptr, const QString &name = {});
    int Value() const { return m_value; }
    void setValue(int v);

signals:
    void clickedValue(int value);
    // Any change of the value, by a click or by code.
    void valueChanged(int value);

private:
    int m_value = 0;
};

// An option button with a true/false value.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr, const QString &name = {});
    bool Value() const { return isChecked(); }
    void setValue(bool v) { setChecked(v); }
};

// Shrinks a button's font, from the one it has, until its caption fits
// beside its mark in the button's width; a caption that fits keeps the font.
// One too long for a readable size is whole in the tooltip, and a push
// button shows it shortened with an ellipsis; fitted again, the button
// starts from the whole caption.
void fitButtonFont(QAbstractButton *button);

// Shows w's tooltip (an item's, where w is a list's viewport) bounded to the
// screen: lines no wider than half of it, no more of them than fill half its
// height, the last ending in an ellipsis when the text goes on.
void wrapToolTips(QWidget *w);

// A pane with a title strip and a close button inside a window.
class InFormPane : public QFrame {
    Q_OBJECT
public:
    explicit InFormPane(QWidget *parent = nullptr, const QString &name = {});
    void setTitle(const QString &title);
    QWidget *body() const { return m_body; }

signals:
    void closeClicked();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QLabel *m_title;
    QToolButton *m_close;
    QWidget *m_body;
};

} // namespace tw
