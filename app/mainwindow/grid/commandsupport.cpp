/*
 * Marks the clicked tool of an option group, carries those marks to another window's bar, looks up
 * bars and number boxes by name, and finds the folder of shipped files. Free functions that keep
 * no state do the work; the Design methods at the end only forward to them, so code without a
 * Design at hand follows the same rules. The lookups for a bar and a box give a null pointer when
 * nothing fits, and callers have to test for it.
 */
#include "commandsupport.h"

#include "commands/model/commandtable.h"
#include "forms/commandbar.h"
#include "forms/controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace tw;

namespace cmdsupport {

void markOptionGroup(CommandBar &bar, const QString &tool)
{
    const auto group = tw::commands::OptionGroupOf(s(tool));
    const QString band = q(group.band);
    auto find = [&](const QString &name) { return band.isEmpty() ? bar.tool(name) : bar.tool(band, name); };
    for (const auto &name : group.tools)
        if (Tool *t = find(q(name)))
            t->setChecked(false);
    // Checked after the loop, because the group's names can include the clicked tool and the loop
    // would clear it again.
    if (Tool *t = find(tool))
        t->setChecked(true);
}

void copyGroupMarks(CommandBar &from, CommandBar *to, const QString &band, const QString &tool)
{
    if (!to)
        return;
    const auto group = tw::commands::OptionGroupOf(s(tool));
    for (const auto &name : group.tools) {
        const QString n = q(name);
        Tool *src = band.isEmpty() ? from.tool(n) : from.tool(band, n);
        Tool *dst = band.isEmpty() ? to->tool(n) : to->tool(band, n);
        // A tool missing from either bar is skipped, so the target keeps the mark it has.
        if (src && dst)
            dst->setChecked(src->Checked());
    }
}

CommandBar *barOf(QWidget *window)
{
    return window ? window->findChild<CommandBar *>(QStringLiteral("ActiveBar1")) : nullptr;
}

NumBox *box(const Design &d, std::string_view name, int level)
{
    return qobject_cast<NumBox *>(d.control(q(name), level));
}

QString dataFolder()
{
    // Installed, the folder sits next to the program; a program run from its
    // build tree uses the source tree's folder.
    const QDir beside(QCoreApplication::applicationDirPath());
    const QString installed = beside.filePath(QStringLiteral("data"));
    if (QFileInfo(installed).isDir())
        return installed;
#ifdef TALLWICK_SOURCE_DATA
    if (QFileInfo(QStringLiteral(TALLWICK_SOURCE_DATA)).isDir())
        return QStringLiteral(TALLWICK_SOURCE_DATA);
#endif
    // With no folder found the installed path is still returned; ShowHelpFile then finds no file
    // under it and reports that path.
    return installed;
}

QString appTitle() { return QStringLiteral("Tallwick"); }

} // namespace cmdsupport

QString Design::appTitle() const { return cmdsupport::appTitle(); }
QString Design::DataFolder() { return cmdsupport::dataFolder(); }
void Design::MarkOptionGroup(CommandBar &bar, const QString &tool) { cmdsupport::markOptionGroup(bar, tool); }

void Design::CopyGroupMarks(CommandBar &from, CommandBar *to, const QString &band, const QString &tool)
{
    cmdsupport::copyGroupMarks(from, to, band, tool);
}
