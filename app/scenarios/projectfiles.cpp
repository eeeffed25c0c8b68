// Project files: save and open the whole store with the screen as its
// working block, the template behind "New", and the window caption.
#include "scenarios.h"
#include "scenarioforms.h"
#include "scenariowindow.h"

#include "scenarios/model/fileaccess.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

#include "ui/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

using namespace tw;
using namespace tw::scenarios;

namespace {

const QString kFilter = QStringLiteral("(*.Tallwick)");
// Every name the save dialog saves as typed ("a.b", "trial.") can be opened too.
const QString kOpenFilter = kFilter + QStringLiteral(";;All files (*)");
const QString kExtension = QStringLiteral(".Tallwick");

QString templatePath(ScenariosPort &p)
{
    return QDir(p.DataFolder()).filePath(QStringLiteral("Template Means.Tallwick"));
}

// The template by the file it is, however the path is spelled.
bool isTemplate(ScenariosPort &p, const QString &path)
{
    const QString t = QFileInfo(templatePath(p)).canonicalFilePath();
    return !t.isEmpty() && QFileInfo(path).canonicalFilePath() == t;
}

// The file as the messages of a save name it: a symbolic link with the file
// it names, which is the one written.
QString writtenFile(const QString &path)
{
    const std::optional<QString> target = SymlinkTarget(path);
    return target ? path + QStringLiteral(" -> ") + *target : path;
}

// A question of a save, with the satellite windows put away: true for Yes.
bool askBeforeSaving(ScenariosPort &p, T question, T title, const QString &file)
{
    p.SuspendForms(1);
    const MsgAnswer a = MsgBox(Fill(question, {file}), MsgButtons::YesNo, MsgIcon::Exclamation, Text(title));
    p.RestoreForms(1);
    return a == MsgAnswer::Yes;
}

} // namespace

std::optional<QString> scenariowindow::ChosenFile(ScenariosPort &p, const QString &chosen, T message, T title)
{
    const ChosenPath c = ResolveChosenPath(chosen);
    if (!c.refusal)
        return c.path;
    p.SuspendForms(1);
    MsgBox(Fill(message, {chosen, *c.refusal}), MsgButtons::OK, MsgIcon::Exclamation, Text(title));
    p.RestoreForms(1);
    return std::nullopt;
}

void Scenarios::FileSave(int index, bool &success)
{
    const BusyPointer busy;
    success = false;
    QString path = p.CurrentFile();
    std::optional<FileStamp> chosen; // what the chosen name held then
    // The template is never written over: saving it asks for a name.
    if (index == 1 || path.isEmpty() || isTemplate(p, path)) {
        p.SuspendForms(1);
        FileRequest r;
        r.title = QStringLiteral("Save file");
        r.filter = kFilter;
        r.defaultSuffix = kExtension.mid(1);
        bool nameHeldNoFile = false;
        r.nameHeldNoFile = &nameHeldNoFile;
        const auto named = ui().saveFile(r);
        p.RestoreForms(1);
        if (!named || named->isEmpty())
            return;
        path = *named;
        // By the dialog's own rule (a name without a dot), so that no name
        // changes after the dialog asked about it.
        if (!QFileInfo(path).fileName().contains(u'.'))
            path += kExtension;
        const auto resolved = scenariowindow::ChosenFile(p, path, T::FileNotSaved, T::FileNotSavedTitle);
        if (!resolved)
            return;
        path = *resolved;
        // A name that held no file when chosen (a name the dialog did not
        // check, when it is checked here): a file another save makes there
        // meanwhile is asked about, never replaced unasked.
        if ((path == *named && nameHeldNoFile) || NoFileNamed(path))
            chosen = FileStamp{};
        if (isTemplate(p, path)) {
            p.SuspendForms(1);
            MsgBox(Fill(T::FileNotSaved, {path, Text(T::TemplateNotSaved)}), MsgButtons::OK, MsgIcon::Exclamation,
                   Text(T::FileNotSavedTitle));
            p.RestoreForms(1);
            return;
        }
    }
    if (!SaveFlexFile(path, chosen))
        return;
    // Only a file that was written becomes the project's file.
    p.SetCurrentFile(path);
    SetFlex();
    SaveFiles();
    p.RestoreForms(1);
    p.SetDataChanged(false);
    TakeSavedText();
    success = true;
}

bool Scenarios::SaveFlexFile(const QString &path, const std::optional<FileStamp> &chosen)
{
    DeleteScenario(WorkingBlockName);
    SaveScenario(WorkingBlockName, WorkingBlockName);
    // The file must still be the one last opened or saved here, or hold
    // nothing where the name held nothing when chosen, or the user says to
    // replace what is there now; checked again at every try.
    std::optional<FileStamp> expected = chosen;
    if (Stamp && StampedFile == path)
        expected = Stamp;
    SaveGuard guard{expected ? &*expected : nullptr, false};
    bool chosenEmpty = expected && expected->size < 0; // the name held no file
    SaveResult r;
    for (;;) {
        r = WriteProjectFile(path, p.store(), guard);
        if (r.changed) {
            // No keeps the other program's file; the work stays marked unsaved.
            if (!askBeforeSaving(p, chosenEmpty ? T::MadeElsewhere : T::ChangedElsewhere,
                                 chosenEmpty ? T::MadeElsewhereTitle : T::ChangedElsewhereTitle, writtenFile(path)))
                return false;
            chosenEmpty = false;
            expected = r.changed;
            guard = {&*expected, true};
        } else if (r.missingLinkTarget) {
            if (!askBeforeSaving(p, T::LinkTargetMissing, T::LinkTargetMissingTitle, writtenFile(path)))
                return false;
            guard.makeLinkTarget = true;
        } else {
            break;
        }
    }
    if (!r.refusal) {
        StampedFile = path;
        Stamp = r.written;
    }
    p.SuspendForms(1);
    if (r.refusal)
        MsgBox(Fill(T::FileNotSaved, {writtenFile(path), *r.refusal}), MsgButtons::OK, MsgIcon::Exclamation,
               Text(T::FileNotSavedTitle));
    else
        MsgBox(Fill(T::FileSaved, {writtenFile(path)}), MsgButtons::OK, MsgIcon::Information,
               Text(T::FileSavedTitle));
    p.RestoreForms(1);
    return !r.refusal;
}

bool Scenarios::OpenFile(const QString &name)
{
    FlexGrid &store = p.store();
    p.SuspendForms(1);
    scenariowindow::List(p);
    p.SetTipFrame(0);
    QString path = name;
    if (path.isEmpty()) {
        FileRequest r;
        r.title = QStringLiteral("Open file");
        r.filter = kOpenFilter;
        const auto chosen = ui().openFile(r);
        if (!chosen || chosen->isEmpty()) {
            p.RestoreForms(1);
            return false;
        }
        const auto resolved = scenariowindow::ChosenFile(p, *chosen, T::FileNotOpened, T::FileNotOpenedTitle);
        if (!resolved) {
            p.RestoreForms(1);
            return false;
        }
        path = *resolved;
    }
    // The file is read and checked whole before anything of the work changes.
    LoadResult loaded = ReadProjectFile(path);
    if (!loaded.store) {
        MsgBox(Fill(T::FileNotOpened, {path, loaded.refusal}), MsgButtons::OK, MsgIcon::Exclamation,
               Text(T::FileNotOpenedTitle));
        p.RestoreForms(1);
        return false;
    }
    ScenariosSetup();
    store = std::move(*loaded.store);
    if (isTemplate(p, path)) {
        p.SetCurrentFile(QString());
        Stamp.reset();
    } else {
        p.SetCurrentFile(path);
        StampedFile = path;
        Stamp = loaded.stamp;
        SetFlex();
        SaveFiles();
    }
    RestoreScenario(WorkingBlockName);
    DeleteScenario(WorkingBlockName);
    for (int start = 1; start < store.Rows(); start += BlockRows)
        scenariowindow::AppendListRow(p, start);
    if (!loaded.shortened.empty()) {
        QStringList notes;
        for (const ShortenedDescription &s : loaded.shortened)
            notes << Fill(T::DescriptionShortened, {BlockLabel(s.scenario), QString::number(s.characters),
                                                    QString::number(MaxDescriptionCharacters)});
        MsgBox(notes.join(QLatin1Char('\n')), MsgButtons::OK, MsgIcon::Information, Text(T::FileOpenedTitle));
    }
    // What the wizard and the MDES window found belongs to the old project.
    p.WithdrawOptimalResults();
    p.SynchForms(tw::WindowId::frmTips, 4);
    p.RestoreForms(1);
    TakeSavedText();
    return true;
}

void Scenarios::SetCaption()
{
    int DataType = 0, DType = 0, BinaryType = 0;
    p.outcome(DataType, DType, BinaryType);
    const int RandomizedAt = p.RandomizedAt();
    QString kind;
    if (DataType == 1 && DType == 1)
        kind = QStringLiteral(",  d (within)");
    else if (DataType == 1 && DType == 2)
        kind = QStringLiteral(",  d (total)");
    else if (DataType == 2 && BinaryType == 1)
        kind = QStringLiteral(",  odds ratio");
    else if (DataType == 2 && BinaryType == 3)
        kind = QStringLiteral(",  risk difference");
    const QString design = kind.isEmpty() || RandomizedAt < 1 || RandomizedAt > 4
                               ? QString()
                               : p.DesignTitle(RandomizedAt) + kind;
    const QString file = p.CurrentFile();
    p.SetWindowTitle(file.isEmpty() ? design : file + QStringLiteral("  ") + design);
}
