#include "commandbar.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace tw {

Tool::Tool(const QString &name, const QString &caption, QObject *parent) : QObject(parent)
{
    setObjectName(name);
    m_caption = caption.isEmpty() ? name : caption;
    m_action = new QAction(m_caption, this);
    m_action->setObjectName(name);
    sync();
}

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
}

void Tool::sync()
{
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
    if (b->tool(name))
        return t;
    b->m_tools.push_back(t);
    b->m_widget->addAction(t->m_action);
    return t;
}

void CommandBar::addSeparator(const QString &bandName)
{
    if (Band *b = band(bandName)) {
        if (auto *m = b->menu())
            m->addSeparator();
        else if (auto *tb = b->toolBar())
            tb->addSeparator();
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

void CommandBar::click(const QString &name)
{
    emit ToolClick(name);
    if (m_handler)
        m_handler(name);
}

} // namespace tw
