/*
 * Puts named tools into named bands, each one a menu bar, a toolbar or a pop-up menu of one
 * window. A tool holds its caption and flags itself and pushes them to its single QAction, which
 * the bands showing it share. A click on that action restores the mark, then goes out as a signal
 * and to the handler, unless the tool opens a pop-up band. A band has to exist before tools are
 * placed in it. A wrapping toolbar spreads its actions over further toolbars as the owner's width
 * or the visible tools change.
 */
#include "commandbar.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tw {

Tool::Tool(const QString &name, const QString &caption, QObject *parent) : QObject(parent)
{
    setObjectName(name);
    m_caption = caption.isEmpty() ? name : caption;
    m_action = new QAction(m_caption, this);
    m_action->setObjectName(name);
    sync();
}

// Also ends a literal caption: from here on an '&' marks a mnemonic again.
void Tool::setCaption(const QString &caption)
{
    m_caption = caption;
    m_literal = false;
    sync();
}
void Tool::setLiteralCaption(const QString &caption)
{
    m_caption = caption;
    m_literal = true;
    sync();
}
void Tool::setVisible(bool v)
{
    m_visible = v;
    sync();
}
void Tool::setEnabled(bool v)
{
    m_enabled = v;
    sync();
}
void Tool::setChecked(bool v)
{
    m_checked = v;
    sync();
    // On every set, so whoever keeps the mark never misses one.
    emit CheckedChanged(v);
}

void Tool::sync()
{
    // A doubled '&' is shown as one: "Salt & Pepper" goes to the action as "Salt && Pepper", while
    // m_caption keeps the text as it was set.
    m_action->setText(m_literal ? QString(m_caption).replace(u'&', QStringLiteral("&&")) : m_caption);
    m_action->setVisible(m_visible);
    m_action->setEnabled(m_enabled);
    // Checkable only while checked, so a click never flips the mark itself
    // and unchecked entries draw no empty box.
    if (m_checked) {
        m_action->setCheckable(true);
        m_action->setChecked(true);
    } else {
        m_action->setChecked(false);
        m_action->setCheckable(false);
    }
}

Tool *Band::tool(const QString &name) const
{
    for (Tool *t : m_tools)
        if (t->Name() == name)
            return t;
    return nullptr;
}
QMenu *Band::menu() const { return qobject_cast<QMenu *>(m_widget); }
QMenuBar *Band::menuBar() const { return qobject_cast<QMenuBar *>(m_widget); }
QToolBar *Band::toolBar() const { return qobject_cast<QToolBar *>(m_widget); }

CommandBar::CommandBar(QWidget *owner, const QString &name) : QObject(owner), m_owner(owner)
{
    setObjectName(name);
}

CommandBar::~CommandBar() = default;

Band *CommandBar::addBand(const QString &name, BandKind kind, const QString &caption)
{
    // A name already taken returns the band as it is, whatever kind or caption is asked for now.
    if (auto *b = band(name))
        return b;
    auto b = std::make_unique<Band>();
    b->m_name = name;
    b->m_kind = kind;
    switch (kind) {
    case BandKind::MenuBar: b->m_widget = new QMenuBar(m_owner); break;
    case BandKind::Toolbar: {
        auto *tb = new QToolBar(caption.isEmpty() ? name : caption, m_owner);
        tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tb->setMovable(false);
        b->m_widget = tb;
        break;
    }
    case BandKind::Popup: b->m_widget = new QMenu(caption.isEmpty() ? name : caption, m_owner); break;
    }
    b->m_widget->setObjectName(name);
    // The map holds the band by pointer, so this address stays valid as more bands are added; the
    // connection in addTool relies on it.
    Band *raw = b.get();
    m_bands[name] = std::move(b);
    m_bandOrder.push_back(name);
    return raw;
}

Tool *CommandBar::addTool(const QString &bandName, const QString &name, const QString &caption, bool checked,
                          const QString &subBand)
{
    Band *b = band(bandName);
    if (!b)
        return nullptr;
    Tool *t = tool(name);
    if (!t) {
        t = new Tool(name, caption, this);
        // Set in the fields directly, so adding a checked tool emits no CheckedChanged; the sync
        // below passes the mark on.
        t->m_checked = checked;
        t->m_subBand = subBand;
        if (!subBand.isEmpty())
            if (Band *sub = band(subBand); sub && sub->menu())
                t->m_action->setMenu(sub->menu());
        t->sync();
        m_tools[name] = t;
        connect(t->m_action, &QAction::triggered, this, [this, t] {
            t->sync(); // undo any flip of the mark by the toolkit
            if (t->m_subBand.isEmpty())
                click(t->Name());
        });
    }
    // Without this check a second call would list the tool twice and, in a toolbar, connect its
    // action twice.
    if (b->tool(name))
        return t;
    b->m_tools.push_back(t);
    b->m_order.push_back(t->m_action);
    b->m_widget->addAction(t->m_action);
    // Hiding or showing a tool changes what fits in a row. m_wraps is read at that moment, so
    // setWrapping may come after the tools.
    if (b->m_kind == BandKind::Toolbar)
        connect(t->m_action, &QAction::visibleChanged, this, [this, b] {
            if (b->m_wraps)
                rewrap(*b);
        });
    return t;
}

void CommandBar::addSeparator(const QString &bandName)
{
    if (Band *b = band(bandName)) {
        if (auto *m = b->menu())
            m->addSeparator();
        else if (auto *tb = b->toolBar())
            b->m_order.push_back(tb->addSeparator());
    }
}

Band *CommandBar::band(const QString &name) const
{
    auto it = m_bands.find(name);
    return it == m_bands.end() ? nullptr : it->second.get();
}

Tool *CommandBar::tool(const QString &name) const
{
    auto it = m_tools.find(name);
    return it == m_tools.end() ? nullptr : it->second;
}

Tool *CommandBar::tool(const QString &bandName, const QString &name) const
{
    Band *b = band(bandName);
    return b ? b->tool(name) : nullptr;
}

std::vector<QString> CommandBar::bandNames() const { return m_bandOrder; }

void CommandBar::PopupMenu(const QString &bandName, QPoint globalPos)
{
    Band *b = band(bandName);
    if (!b || !b->menu())
        return;
    // Noted before the menu opens, so code run as it is about to show can already read it.
    m_lastPopup = bandName;
    b->menu()->popup(globalPos);
}

void CommandBar::PopupMenu(const QString &bandName) { PopupMenu(bandName, QCursor::pos()); }

void CommandBar::RecalcLayout()
{
    for (auto &[name, b] : m_bands)
        if (b->m_widget && b->m_widget->isVisible())
            b->m_widget->update();
}

void CommandBar::setWrapping(const QString &bandName)
{
    Band *b = band(bandName);
    if (!b || !b->toolBar())
        return;
    b->m_wraps = true;
    m_owner->installEventFilter(this);
    rewrap(*b);
}

bool CommandBar::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_owner && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        for (auto &[name, b] : m_bands)
            if (b->m_wraps)
                rewrap(*b);
    return QObject::eventFilter(watched, e);
}

namespace {

// A new row of a wrapping toolbar, placed below `above`: in a main window's
// toolbar area, or next in the box layout of any other window. Nothing when
// the window has neither.
QToolBar *addRowBelow(QWidget *owner, QToolBar *first, QToolBar *above)
{
    auto *window = qobject_cast<QMainWindow *>(owner);
    auto *box = qobject_cast<QBoxLayout *>(owner->layout());
    const int at = box ? box->indexOf(above) : -1;
    if (!window && at < 0)
        return nullptr;
    auto *more = new QToolBar(first->windowTitle(), owner);
    more->setObjectName(first->objectName());
    more->setToolButtonStyle(first->toolButtonStyle());
    more->setIconSize(first->iconSize());
    more->setMovable(false);
    if (window) {
        window->addToolBarBreak();
        window->addToolBar(more);
    } else {
        box->insertWidget(at + 1, more);
    }
    return more;
}

} // namespace

// Gives each entry of m_order a row number and moves the actions only when the numbers differ from
// the last ones. Row 0 is the band's own toolbar, the rest are m_rows.
void CommandBar::rewrap(Band &b)
{
    QToolBar *first = b.toolBar();
    if (!first)
        return;
    std::vector<QToolBar *> rows{first};
    rows.insert(rows.end(), b.m_rows.begin(), b.m_rows.end());
    // A tool's button keeps the style it was given (icon only beside text).
    std::map<QAction *, Qt::ToolButtonStyle> styles;
    // Read before anything moves: taking an action out of a toolbar deletes its button, and the
    // style with it.
    for (QToolBar *r : rows)
        for (QAction *a : b.m_order)
            if (auto *button = qobject_cast<QToolButton *>(r->widgetForAction(a)))
                styles[a] = button->toolButtonStyle();
    // Each tool's button as the toolbar's style sizes it, the spacing between
    // them and the toolbar's own margins.
    const QStyle *st = first->style();
    const int spacing = st->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, first);
    // The extent of the overflow button is held back too, so a row is counted as full before it
    // would need that space.
    const int margins = 2 * (st->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, first) +
                             st->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, first)) +
                        st->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, first);
    const int room = m_owner->width() - margins;
    QToolButton probe;
    probe.setFont(first->font());
    probe.setIconSize(first->iconSize());
    probe.setAutoRaise(true);
    std::vector<int> rowOf;
    int row = 0, used = 0;
    for (QAction *a : b.m_order) {
        int w = 0;
        if (a->isSeparator()) {
            w = st->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, first);
        } else if (a->isVisible()) {
            const auto style = styles.find(a);
            probe.setToolButtonStyle(style != styles.end() ? style->second : first->toolButtonStyle());
            probe.setDefaultAction(a);
            w = probe.sizeHint().width();
        }
        // With room for 100 and a spacing of 2, widths of 40, 40 and 30 add up to 40, 82 and 114,
        // so the third starts row 1 with 30 used. Asking for used above 0 keeps a tool wider than
        // the room from leaving an empty row above it.
        if (w > 0 && used > 0 && used + spacing + w > room) {
            ++row;
            used = 0;
        }
        // A separator does not start a row.
        if (!(a->isSeparator() && used == 0))
            used += (used > 0 ? spacing : 0) + w;
        rowOf.push_back(row);
    }
    if (rowOf == b.m_rowOf)
        return;
    while (int(b.m_rows.size()) < row) {
        // If the window has no place for a row, the actions stay where they are and m_rowOf keeps
        // its old value, so the next call tries again.
        QToolBar *more = addRowBelow(m_owner, first, b.m_rows.empty() ? first : b.m_rows.back());
        if (!more)
            return;
        b.m_rows.push_back(more);
        rows.push_back(more);
    }
    b.m_rowOf = rowOf;
    // Each action leaves all rows first, so none ends up in two of them and adding them again
    // follows m_order.
    for (QToolBar *r : rows)
        for (QAction *a : b.m_order)
            r->removeAction(a);
    for (size_t i = 0; i < b.m_order.size(); ++i) {
        QToolBar *r = rows[size_t(rowOf[i])];
        r->addAction(b.m_order[i]);
        // addAction makes a new button in the toolbar's style, so a style of the tool's own has to
        // be set again.
        if (const auto style = styles.find(b.m_order[i]); style != styles.end())
            if (auto *button = qobject_cast<QToolButton *>(r->widgetForAction(b.m_order[i])))
                button->setToolButtonStyle(style->second);
    }
    // Rows no longer needed are hidden and kept for later use. The loop starts at 1 because the
    // visibility of the band's own toolbar is not decided here.
    for (size_t r = 1; r < rows.size(); ++r)
        rows[r]->setVisible(int(r) <= row);
}

void CommandBar::click(const QString &name)
{
    // The signal comes before the handler. The name is not looked up, so a disabled tool called by
    // name is reported as well.
    emit ToolClick(name);
    if (m_handler)
        m_handler(name);
}

} // namespace tw
