// One seam for everything that blocks or leaves the process: message boxes,
// file dialogs, the shell, the clipboard and modal windows of our own. The
// program calls tw::ui(); tests install a ScriptedUi in its place.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QImage;

namespace tw {

// Button sets, icons and answers with the runtime's codes.
enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgAnswer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MsgRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; // 1 to 3, counted from the left
};

struct FileRequest {
    QString title;
    QString filter;    // "Tallwick files (*.Tallwick);;All files (*)"
    QString directory; // start folder
    QString fileName;  // proposed name (save)
    // Added by the save dialog, after a dot, to a name typed without a dot,
    // before it asks about a file at the name ("Tallwick").
    QString defaultSuffix;
    // Where given, the save dialog sets it as the user presses Save: whether
    // the chosen name then held no file, so that replacing one was not asked.
    bool *nameHeldNoFile = nullptr;
};

// Whether no file is at the path now (a link to no file names none); false
// where the path is not given by its bytes.
bool NoFileNamed(const QString &path);

class Ui {
public:
    virtual ~Ui() = default;
    virtual MsgAnswer message(const MsgRequest &request) = 0;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<QString> openFile(const FileRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest &request) = 0;
    // Hands a document path or an address (http:, mailto:) to the desktop's
    // opener and returns at once, never waiting for it. `answered`, where
    // given, is called later on the UI thread with whether the opener opened
    // it (a viewer that the opener runs until it closes answers when it
    // closes).
    using OpenAnswer = std::function<void(bool opened)>;
    virtual void shellOpen(const QString &target, OpenAnswer answered = {}) = 0;
    virtual void clipboardClear() = 0;
    virtual void clipboardSetText(const QString &text) = 0;
    virtual QString clipboardText() = 0;
    // A picture on the clipboard (a report page).
    virtual void clipboardSetImage(const QImage &image) = 0;
    // Shows a window of ours modally; returns the dialog's result code.
    // `name` is the window's name ("frmStart"), by which tests script it.
    virtual int runModal(QDialog *dialog, const QString &name) = 0;
    // The busy (hourglass) pointer over the program's windows, from a begin
    // to its end; pairs nest. A message box or dialog shown meanwhile has the
    // normal pointer while it waits for the user.
    virtual void busyBegin() = 0;
    virtual void busyEnd() = 0;
};

// The current seam: a Qt one unless a test installed another.
Ui &ui();
// Installs a seam (not owned); nullptr returns to the Qt one.
void setUi(Ui *u);
// The seam installed by setUi, nullptr while the Qt one serves.
Ui *installedUi();

// A modal window that nobody answered: closed with its default where no one
// can answer, or not scripted, or a scripted answer no window took. Besides
// the standard error it is told to the handler; tests make it fail the test
// that runs. Returns the handler it replaces.
using UnansweredHandler = std::function<void(const QString &what)>;
UnansweredHandler setUnansweredHandler(UnansweredHandler handler);
void reportUnanswered(const QString &what);

// The busy pointer for the guard's lifetime, taken off on every way out of
// its scope (or earlier by end()).
class BusyPointer {
public:
    BusyPointer() : m_ui(&ui()) { m_ui->busyBegin(); }
    ~BusyPointer() { end(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
    void end()
    {
        if (m_ui)
            m_ui->busyEnd();
        m_ui = nullptr;
    }

private:
    Ui *m_ui;
};

// Convenience for the common call.
MsgAnswer MsgBox(const QString &text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString &title = {}, int defaultButton = 1);

} // namespace tw
