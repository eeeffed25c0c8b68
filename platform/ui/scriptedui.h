// The seam for tests: answers are queued beforehand, every request is
// recorded, and a request with no queued answer is reported as unanswered
// and throws UnexpectedModal instead of waiting for a person.
#pragma once

#include "ui.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tw {

class UnexpectedModal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedUi : public Ui {
public:
    // What a scripted modal window does while it is "shown"; its return is
    // the dialog's result code.
    using ModalScript = std::function<int(QDialog *)>;

    ScriptedUi();
    ~ScriptedUi() override;

    void queueAnswer(MsgAnswer a) { m_answers.push_back(a); }
    void queueOpen(std::optional<QString> path) { m_opens.push_back(std::move(path)); }
    void queueSave(std::optional<QString> path) { m_saves.push_back(std::move(path)); }
    void queueModal(const QString &name, ModalScript script) { m_modals.push_back({name, std::move(script)}); }
    // Closes the named window with the given result.
    void queueModalResult(const QString &name, int result);

    const std::vector<MsgRequest> &messages() const { return m_messages; }
    // Per message, the box the program's seam builds for it where a
    // QApplication runs: the window that owns it and its flags.
    struct BoxShown {
        QPointer<QWidget> owner;
        Qt::WindowFlags flags;
    };
    const std::vector<BoxShown> &boxes() const { return m_boxes; }
    const std::vector<FileRequest> &fileRequests() const { return m_files; }
    const std::vector<QString> &shellTargets() const { return m_shell; }
    const std::vector<QString> &modalsShown() const { return m_modalsShown; }
    bool allConsumed() const;
    // The queued answers no request took, in queue order.
    QStringList unused() const;
    // Whether the scripted desktop opens what it is given: it answers at
    // once, inside the request.
    void setShellResult(bool ok) { m_shellResult = ok; }
    // Hands every shell request on to another seam (the Qt one, to hear the
    // desktop's own answer), still recording it and, once it comes, its answer.
    void setShellSeam(Ui *seam) { m_shellSeam = seam; }
    // The answers given to the shell requests, in the order they came.
    const std::vector<bool> &shellAnswers() const { return *m_shellAnswers; }

    MsgAnswer message(const MsgRequest &request) override;
    std::optional<QString> openFile(const FileRequest &request) override;
    std::optional<QString> saveFile(const FileRequest &request) override;
    void shellOpen(const QString &target, OpenAnswer answered) override;
    void clipboardClear() override { m_clip.clear(); }
    void clipboardSetText(const QString &text) override { m_clip = text; }
    QString clipboardText() override { return m_clip; }
    void clipboardSetImage(const QImage &image) override { m_clipImage = image; }
    const QImage &clipboardImage() const { return m_clipImage; }
    int runModal(QDialog *dialog, const QString &name) override;

    // The busy pointer: begins and ends are counted; each message box and
    // file dialog records how many busy guards were open when it was shown.
    void busyBegin() override;
    void busyEnd() override;
    int busyDepth() const { return m_busyDepth; }
    int busyBegins() const { return m_busyBegins; }
    int busyEnds() const { return m_busyEnds; }
    const std::vector<int> &messageBusyDepths() const { return m_messageBusy; }
    const std::vector<int> &fileBusyDepths() const { return m_fileBusy; }
    const std::vector<int> &modalBusyDepths() const { return m_modalBusy; }

private:
    [[noreturn]] void unexpected(const QString &what);
    // The next scripted answer; none left means a window nobody expected.
    template <class T>
    T next(std::deque<T> &queue, const QString &what)
    {
        if (queue.empty())
            unexpected(what);
        T a = std::move(queue.front());
        queue.pop_front();
        return a;
    }
    std::deque<MsgAnswer> m_answers;
    std::deque<std::optional<QString>> m_opens, m_saves;
    std::deque<std::pair<QString, ModalScript>> m_modals;
    std::vector<MsgRequest> m_messages;
    std::vector<BoxShown> m_boxes;
    std::vector<FileRequest> m_files;
    std::vector<QString> m_shell, m_modalsShown;
    QString m_clip;
    QImage m_clipImage;
    bool m_shellResult = true;
    Ui *m_shellSeam = nullptr;
    // Shared with the answers still to come, which may outlive this seam.
    std::shared_ptr<std::vector<bool>> m_shellAnswers = std::make_shared<std::vector<bool>>();
    int m_busyDepth = 0, m_busyBegins = 0, m_busyEnds = 0;
    std::vector<int> m_messageBusy, m_fileBusy, m_modalBusy;
};

// Installs a ScriptedUi for the lifetime of the guard, then gives back the
// seam that was installed before it (an outer guard's). Answers left in the
// script when the guard ends are reported as unanswered.
class ScopedUi {
public:
    explicit ScopedUi(ScriptedUi &u);
    ~ScopedUi();
    ScopedUi(const ScopedUi &) = delete;
    ScopedUi &operator=(const ScopedUi &) = delete;

private:
    ScriptedUi &m_ui;
    Ui *m_previous;
};

} // namespace tw
