// The seam on Qt: QMessageBox, QFileDialog, the desktop's opener (xdg-open,
// watched by a QProcess), QClipboard, and the application's override cursor
// for the busy pointer.
#pragma once

#include "ui.h"

#include <QMessageBox>
#include <QPointer>
#include <vector>

namespace tw {

// The box a message request shows, built but not shown, with the answer of
// each of its buttons. Needs a QApplication. The box is a child of the window
// that owns it, which may go while the box shows: it is deleted here only
// where it is still there.
struct BuiltBox {
    BuiltBox() = default;
    BuiltBox(BuiltBox &&o) noexcept : box(o.box), answers(std::move(o.answers)), defaultIndex(o.defaultIndex)
    {
        o.box.clear();
    }
    BuiltBox(const BuiltBox &) = delete;
    ~BuiltBox() { delete box.data(); }
    QPointer<QMessageBox> box;
    std::vector<std::pair<int, MsgAnswer>> answers; // standard button, answer
    int defaultIndex = 0;                           // into answers
};
BuiltBox BuildMessageBox(const MsgRequest &request);

// The normal pointer over a modal window for the guard's lifetime when a
// busy pointer is showing; the busy one comes back after.
class WaitingPointer {
public:
    WaitingPointer();
    ~WaitingPointer();
    WaitingPointer(const WaitingPointer &) = delete;
    WaitingPointer &operator=(const WaitingPointer &) = delete;

private:
    bool m_set = false;
};

class QtUi : public Ui {
public:
    MsgAnswer message(const MsgRequest &request) override;
    std::optional<QString> openFile(const FileRequest &request) override;
    std::optional<QString> saveFile(const FileRequest &request) override;
    void shellOpen(const QString &target, OpenAnswer answered) override;
    void clipboardClear() override;
    void clipboardSetText(const QString &text) override;
    QString clipboardText() override;
    void clipboardSetImage(const QImage &image) override;
    int runModal(QDialog *dialog, const QString &name) override;
    void busyBegin() override;
    void busyEnd() override;

private:
    std::vector<bool> m_busySet; // per open begin: whether it set a cursor
};

} // namespace tw
