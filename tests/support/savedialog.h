// Qt's save dialog on screen, driven as a user does: a name typed, Save
// pressed, the dialog's own question answered. No dialog waits for a person.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

// The save dialog on screen, its name box and its Save button, the name
// typed in the box; a dialog without them is closed, and nothing else is
// given. `found` tells whether a dialog showed.
struct ShownSaveDialog {
    QFileDialog *dialog = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *save = nullptr;
};
inline ShownSaveDialog nameTyped(const QString &name, bool &found)
{
    ShownSaveDialog shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
            shown.dialog = d;
    found = shown.dialog != nullptr;
    if (!found)
        return shown;
    shown.edit = shown.dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = shown.dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    shown.save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (!shown.edit || !shown.save) {
        shown.dialog->reject();
        shown.save = nullptr;
        return shown;
    }
    shown.edit->setText(name);
    return shown;
}

// The name typed and Save pressed in the save dialog on screen; a question
// the dialog then asks is answered with `answer` (`asked` tells whether one
// came), and a dialog still open after that is cancelled. Whether the
// dialog stayed open.
inline bool savePressed(const QString &name, QMessageBox::StandardButton answer, bool &found, bool &asked)
{
    const ShownSaveDialog shown = nameTyped(name, found);
    if (!shown.save)
        return false;
    // Runs in the question's own loop; gone with the dialog when none came.
    QTimer::singleShot(0, shown.dialog, [answer, &asked] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                asked = true;
                if (QAbstractButton *b = box->button(answer))
                    b->click();
                else
                    box->reject();
            }
    });
    shown.save->click();
    if (!shown.dialog->isVisible())
        return false;
    shown.dialog->reject();
    return true;
}
