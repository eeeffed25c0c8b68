// Named bands of named tools over QMenuBar, QToolBar and QMenu. A tool is one
// action: placed in several bands it has the same caption and flags in all of
// them. Clicks reach one handler with the tool's name; check marks change
// only when code sets them.
#pragma once

#include "bandkind.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace tw {

class Tool : public QObject {
    Q_OBJECT
public:
    Tool(const QString &name, const QString &caption, QObject *parent);

    QString Name() const { return objectName(); }
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // A caption shown exactly as written: an '&' in it is no mnemonic. For
    // captions that carry the user's own text, such as level names.
    void setLiteralCaption(const QString &caption);
    bool Visible() const { return m_visible; }
    void setVisible(bool v);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool v);
    bool Checked() const { return m_checked; }
    void setChecked(bool v);
    QAction *action() const { return m_action; }
    // The pop-up band this tool opens (a menu entry), empty for a command.
    QString SubBand() const { return m_subBand; }

signals:
    // A mark set or cleared, by a click's handler or a restore alike.
    void CheckedChanged(bool checked);

private:
    friend class CommandBar;
    void sync();
    QAction *m_action;
    QString m_caption, m_subBand;
    bool m_visible = true, m_enabled = true, m_checked = false;
    bool m_literal = false;
};

class Band {
public:
    QString Name() const { return m_name; }
    BandKind Kind() const { return m_kind; }
    // The tool of that name in this band, nullptr when it is not here.
    Tool *tool(const QString &name) const;
    const std::vector<Tool *> &tools() const { return m_tools; }
    QWidget *widget() const { return m_widget; }
    QMenu *menu() const;
    QMenuBar *menuBar() const;
    QToolBar *toolBar() const;
    // The rows a wrapping toolbar goes on in below its first, shown or not.
    const std::vector<QToolBar *> &moreRows() const { return m_rows; }

private:
    friend class CommandBar;
    QString m_name;
    BandKind m_kind = BandKind::Popup;
    QWidget *m_widget = nullptr;
    std::vector<Tool *> m_tools;
    // Tools and separators in their order, for a toolbar that wraps.
    std::vector<QAction *> m_order;
    bool m_wraps = false;
    std::vector<QToolBar *> m_rows;
    std::vector<int> m_rowOf;
};

class CommandBar : public QObject {
    Q_OBJECT
public:
    explicit CommandBar(QWidget *owner, const QString &name = {});
    ~CommandBar() override;

    Band *addBand(const QString &name, BandKind kind, const QString &caption = {});
    // Adds the tool to the band; a tool of that name that already exists is
    // placed again, keeping its state. A non-empty subBand makes it the entry
    // that opens that pop-up band (which must exist).
    Tool *addTool(const QString &band, const QString &name, const QString &caption = {},
                  bool checked = false, const QString &subBand = {});
    void addSeparator(const QString &band);

    Band *band(const QString &name) const;
    Tool *tool(const QString &name) const;
    // Band then tool, as the program addresses them; nullptr when missing.
    Tool *tool(const QString &band, const QString &name) const;
    std::vector<QString> bandNames() const;

    // Opens a pop-up band at a screen position (the mouse when omitted).
    void PopupMenu(const QString &band, QPoint globalPos);
    void PopupMenu(const QString &band);
    // Relayout and repaint after tools changed.
    void RecalcLayout();
    // A toolbar narrower than its tools goes on in rows below, never hiding a
    // tool behind an overflow button: in the owner's toolbar area when it is
    // a main window, else next in the owner's box layout.
    void setWrapping(const QString &band);

    // Runs a tool as a click would (for keyboard shortcuts and tests).
    void click(const QString &name);
    void setClickHandler(std::function<void(const QString &)> handler) { m_handler = std::move(handler); }
    QString lastPopup() const { return m_lastPopup; }

signals:
    void ToolClick(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void rewrap(Band &b);
    QWidget *m_owner;
    std::map<QString, std::unique_ptr<Band>> m_bands;
    std::vector<QString> m_bandOrder;
    std::map<QString, Tool *> m_tools;
    std::function<void(const QString &)> m_handler;
    QString m_lastPopup;
};

} // namespace tw
