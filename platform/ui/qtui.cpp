#include "qtui.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>
#include <QGuiApplication>

namespace tw {

namespace {
// On a platform without a screen nobody can answer a modal window: it is
// closed at once with its default (message boxes) or as cancelled (windows).
bool headless()
{
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    MsgAnswer answer;
};

std::vector<ButtonSpec> buttonsOf(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OK: return {{QMessageBox::Ok, MsgAnswer::OK}};
    case MsgButtons::OKCancel: return {{QMessageBox::Ok, MsgAnswer::OK}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, MsgAnswer::Abort}, {QMessageBox::Retry, MsgAnswer::Retry},
                {QMessageBox::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No},
                {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel: return {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    }
    return {{QMessageBox::Ok, MsgAnswer::OK}};
}

QMessageBox::Icon iconOf(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
// A file dialog opens in the directory, on the suggested name when there is one.
QString startPath(const FileRequest &r)
{
    return r.fileName.isEmpty() ? r.directory : QFileInfo(r.directory, r.fileName).filePath();
}

// A cancelled file dialog answers an empty name.
std::optional<QString> chosenFile(const QString &p)
{
    if (p.isEmpty())
        return std::nullopt;
    return p;
}

} // namespace

WaitingPointer::WaitingPointer()
{
    if (qGuiApp && QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_set = true;
    }
}

WaitingPointer::~WaitingPointer()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

void QtUi::busyBegin()
{
    const bool set = qGuiApp != nullptr;
    if (set)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_busySet.push_back(set);
}

void QtUi::busyEnd()
{
    if (m_busySet.empty())
        return;
    if (m_busySet.back() && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
    m_busySet.pop_back();
}

namespace {

// The window a box belongs to, so that it opens above it: the modal window
// or the active window that shows it, else the main window.
QWidget *ownerOfBox()
{
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible())
            return w->window();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

// Whether a window that stays on top shows, which a box must not open beneath.
bool onTopShowing()
{
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) {
        return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

} // namespace

BuiltBox BuildMessageBox(const MsgRequest &r)
{
    BuiltBox built;
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (onTopShowing())
        flags |= Qt::WindowStaysOnTopHint;
    built.box = new QMessageBox(iconOf(r.icon),
                                r.title.isEmpty() ? QApplication::applicationName() : r.title, r.text,
                                QMessageBox::NoButton, ownerOfBox(), flags);
    QMessageBox &box = *built.box;
    box.setTextFormat(Qt::PlainText);
    const auto specs = buttonsOf(r.buttons);
    QMessageBox::StandardButtons all;
    for (const auto &s : specs) {
        all |= s.button;
        built.answers.emplace_back(s.button, s.answer);
    }
    box.setStandardButtons(all);
    built.defaultIndex =
        (r.defaultButton >= 1 && r.defaultButton <= static_cast<int>(specs.size())) ? r.defaultButton - 1 : 0;
    box.setDefaultButton(specs[static_cast<std::size_t>(built.defaultIndex)].button);
    return built;
}

MsgAnswer QtUi::message(const MsgRequest &r)
{
    const WaitingPointer waiting;
    const BuiltBox built = BuildMessageBox(r);
    const MsgAnswer byDefault = built.answers[static_cast<std::size_t>(built.defaultIndex)].second;
    if (headless()) {
        const QString what = built.box->windowTitle() + QStringLiteral(": ") + r.text.trimmed()
                             + QStringLiteral(" (no display: answered ")
                             + (built.defaultIndex == 0 ? QStringLiteral("with the first button)")
                                                        : QStringLiteral("with the default button)"));
        std::fprintf(stderr, "%s\n", qPrintable(what));
        reportUnanswered(what);
        return byDefault;
    }
    const int clicked = built.box->exec();
    for (const auto &[button, answer] : built.answers)
        if (button == clicked)
            return answer;
    // Closed by the window's close box: the answer of Cancel where there is one.
    for (const auto &a : built.answers)
        if (a.second == MsgAnswer::Cancel)
            return MsgAnswer::Cancel;
    return built.answers.back().second;
}

std::optional<QString> QtUi::openFile(const FileRequest &r)
{
    const WaitingPointer waiting;
    return chosenFile(QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, startPath(r), r.filter));
}

namespace {

// The save dialog. Qt's own dialog greys out Save and ignores Return, giving
// no reason, for a name longer than the system's longest; such a name is
// taken here, and the save names why the system refuses it, as it does for
// a name too long in bytes alone.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *parent, const FileRequest &r)
        : QFileDialog(parent, r.title, startPath(r), r.filter), m_nameHeldNoFile(r.nameHeldNoFile)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        // Added before the question about a file at the name, so that it
        // asks about the file that is written.
        setDefaultSuffix(r.defaultSuffix);
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (name && buttons)
            // After the dialog's own check of the name.
            connect(name, &QLineEdit::textChanged, this, [this, buttons] {
                if (tooLong())
                    if (QPushButton *save = buttons->button(QDialogButtonBox::Save))
                        save->setEnabled(true);
            });
    }
    void accept() override
    {
        // Before the dialog's own question about a file at the name: one
        // that comes after it is the save's to find.
        if (m_nameHeldNoFile)
            *m_nameHeldNoFile = !selectedFiles().isEmpty() && NoFileNamed(selectedFiles().first());
        if (tooLong() && !selectedFiles().isEmpty())
            QDialog::accept();
        else
            QFileDialog::accept();
    }

private:
    bool *m_nameHeldNoFile;
    bool tooLong() const
    {
        const auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        return name && QFileInfo(name->text()).fileName().size() > NAME_MAX;
    }
};

} // namespace

std::optional<QString> QtUi::saveFile(const FileRequest &r)
{
    const WaitingPointer waiting;
    SaveDialog dialog(QApplication::activeWindow(), r);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::nullopt : chosenFile(chosen.first());
}

namespace {

// What the opener is given: an address as it is, a document by its absolute
// path, so that no name (one that starts with '-') reads as an option.
QString openerArgument(const QString &target)
{
    if (!QDir::isAbsolutePath(target) && QUrl(target).scheme().size() >= 2) // not a drive letter
        return target;
    return QFileInfo(target).absoluteFilePath();
}

} // namespace

void QtUi::shellOpen(const QString &target, OpenAnswer answered)
{
    // Whether the document opened is the opener's own answer, its exit
    // status; it is read when the opener ends, which may be never.
    QCoreApplication *app = QCoreApplication::instance();
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!app || opener.isEmpty()) {
        if (answered) {
            if (app)
                QMetaObject::invokeMethod(app, [answered] { answered(false); }, Qt::QueuedConnection);
            else
                answered(false);
        }
        return;
    }
    auto *process = new QProcess(app);
    process->setProgram(opener);
    process->setArguments({openerArgument(target)});
    // The viewer it starts inherits these: nothing of ours to read or fill.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Queued, so that the answer never comes inside this call.
    QObject::connect(
        process, &QProcess::finished, process,
        [process, answered](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (answered)
                answered(status == QProcess::NormalExit && code == 0);
        },
        Qt::QueuedConnection);
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [process, answered](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) // a crash is told by finished
                return;
            process->deleteLater();
            if (answered)
                answered(false);
        },
        Qt::QueuedConnection);
    process->start();
}

void QtUi::clipboardClear() { QApplication::clipboard()->clear(); }
void QtUi::clipboardSetText(const QString &text) { QApplication::clipboard()->setText(text); }
QString QtUi::clipboardText() { return QApplication::clipboard()->text(); }
void QtUi::clipboardSetImage(const QImage &image) { QApplication::clipboard()->setImage(image); }

int QtUi::runModal(QDialog *dialog, const QString &name)
{
    const WaitingPointer waiting;
    if (headless()) {
        const QString what = name + QStringLiteral(": no display, closed without a choice");
        std::fprintf(stderr, "%s\n", qPrintable(what));
        reportUnanswered(what);
        dialog->hide();
        return QDialog::Rejected;
    }
    return dialog->exec();
}

} // namespace tw
