/*
 * Builds the dialogs around the scenarios: the name dialogs, the scenario list and the start
 * wizard. The name dialogs share one path: typing sets a dirty flag to -1, and the buttons or a
 * close request either drop the edits or pass them to takeOver, and then call leave. Those flags
 * live in the port or in Scenarios, not in the dialogs. The list translates between list rows
 * counted from 1 and table rows counted from 0, and its buttons call Scenarios. The wizard keeps
 * its choice in StartOption, which steers both the display and OK.
 */
#include "scenarioforms.h"
#include "scenariowindow.h"

#include "scenarios.h"

#include "forms/fonts.h"
#include "forms/geometry.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

#include "ui/ui.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace tw;
using tw::scenarios::T;

namespace {

// Buttons that share an object name are told apart by their Index property. Auto-default is off so
// that Enter presses the dialog's one default button even while another button has the focus.
QPushButton *indexedButton(QWidget *parent, const QString &name, int index, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("Index", index);
    b->setAutoDefault(false);
    return b;
}

QLabel *plainLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    // QLabel otherwise guesses the format and would render a text that looks like markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The three buttons at the right of a names dialog, top to bottom.
template <class Dialog>
void namesButtons(Dialog *dlg, CtlArray<QPushButton, 3> &buttons, const QString &name, int left)
{
    // The order fixes the indexes that namesButton acts on: 0 cancels, 1 applies, 2 applies and
    // leaves. The tops are 600 + i * 540, which gives 600, 1140 and 1680.
    const char *captions[3] = {"Cancel", "Apply", "Ok"};
    for (int i = 0; i < 3; ++i) {
        buttons.slot(i) = indexedButton(dlg, name, i, QString::fromLatin1(captions[i]));
        Move(buttons(i), left, 600 + i * 540, 1200, 420);
    }
}

// A box of a names dialog holds what a project file may hold; a paste past
// that says so.
void boundBox(QWidget *dialog, TextBox *box, int bound)
{
    box->setBound(bound);
    // The dialog is the context object, so the connection ends with it. The signal brings the
    // length of the refused text and the bound, and both go into the message.
    QObject::connect(box, &TextBox::pasteRefused, dialog, [](qsizetype characters, int most) {
        MsgBox(scenarios::Fill(T::PasteTooLong, {QString::number(characters), QString::number(most)}), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Tallwick"));
    });
}

} // namespace

// Only a reference to Scenarios is kept, and the port is reached through it, so that object must
// outlive the form.
ScenariosForm::ScenariosForm(QWidget *parent, tw::scenarios::Scenarios &scenarios, tw::WindowId window,
                             const QString &title, int closeRequest)
    : SatelliteForm(parent, window, title, closeRequest), m_scenarios(scenarios)
{
}

tw::ScenariosPort &ScenariosForm::port() const { return m_scenarios.port(); }

// ---------------------------------------------------------------- names dialogs

NamesDialog::NamesDialog(QWidget *parent, tw::scenarios::Scenarios &scenarios, tw::WindowId window, const QString &title,
                         int closeRequest)
    : ScenariosForm(parent, scenarios, window, title, closeRequest)
{
    // The dialogs name no face of their own.
    setFont(tw::FormFont());
}

// Asks about pending edits before leaving. No drops them, Yes applies them, and any other answer
// keeps the dialog open with the flag still at -1.
void NamesDialog::closeEvent(QCloseEvent *e)
{
    // Qt must not close the window itself, because leave is what ends the dialog. Ignoring the
    // event first covers the early returns below as well.
    e->ignore();
    if (dirty() == -1) {
        const MsgAnswer a = MsgBox(scenarios::Text(T::ApplyNames), MsgButtons::YesNoCancel, MsgIcon::Information,
                                   scenarios::Text(T::ApplyNamesTitle), 3);
        if (a != MsgAnswer::Yes && a != MsgAnswer::No)
            return;
        // Yes takes the names over only as Ok would: equal names stay refused.
        if (a == MsgAnswer::Yes && !takeOver())
            return;
    }
    setDirty(0);
    leave();
}

// Gives true when no edits are pending, or when the user has just applied or dropped them.
bool NamesDialog::settleEdits()
{
    if (dirty() != -1)
        return true;
    close();
    // The result of close() is no help: closeEvent ignores the event, so it is false even when the
    // dialog was left. The flag tells instead, as it is still -1 after a cancelled question or
    // refused names.
    return dirty() != -1;
}

void NamesDialog::reject()
{
    // Escape presses Cancel: it never closes past the dialog's own handlers.
    if (m_cancel)
        m_cancel->click();
}

void NamesDialog::showEvent(QShowEvent *e)
{
    SatelliteForm::showEvent(e);
    focusFirstField();
}

void NamesDialog::focusFirstField()
{
    // Takes the first field in keyboard order that is not hidden. isVisibleTo asks relative to the
    // dialog, so the answer does not depend on whether the dialog itself is already on screen.
    for (QWidget *w : m_order)
        if (w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
}

void NamesDialog::keyboardOrder(const QList<QWidget *> &order, QPushButton *defaultButton, QPushButton *cancelButton)
{
    m_order = order;
    m_cancel = cancelButton;
    // setTabOrder links two widgets at a time, so the seven of the level dialog need six calls. A
    // list of one widget needs none.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QWidget *w : order)
        w->setFocusPolicy(Qt::StrongFocus);
    defaultButton->setDefault(true);
}

// Shows the reason itself, so a caller that gets true only has to stop. Level and group names go
// into one check: each dialog passes its own boxes and fetches the other set from the port.
bool NamesDialog::refusedNames(const std::array<QString, 4> &levels, const std::array<QString, 2> &groups)
{
    const auto why = scenariowindow::RefusedNames(port(), levels, groups);
    if (why)
        MsgBox(*why, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Tallwick"));
    return why.has_value();
}

void NamesDialog::namesButton(int index)
{
    if (index == 0) {
        setDirty(0);
        leave();
        return;
    }
    // takeOver stands first so that it runs for Apply as well as for Ok; with the index tested
    // first, Apply would do nothing. Ok leaves only if the names were taken, so refused names can
    // be corrected on the spot.
    if (takeOver() && index == 2)
        leave();
}

// In window state 4 the dialog ends through SynchForms with the close request given to its
// constructor; in any other state it just hides.
void NamesDialog::leave()
{
    if (port().WindowState(m_window) == 4)
        port().SynchForms(m_window, m_closeRequest);
    else
        hide();
}

frmLevelNames::frmLevelNames(QWidget *parent, scenarios::Scenarios &scenarios)
    : NamesDialog(parent, scenarios, tw::WindowId::frmLevelNames, QStringLiteral("Level names"), 0)
{
    keepOnTop();
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    Move(this, 0, 0, 6000, 4400);
    auto *header = plainLabel(this, QStringLiteral("Enter name for each level (use plural)"));
    Move(header, 240, 360, 4400, 375);
    const char *initial[4] = {"Subjects", "Level 2s", "Level 3s", "Level 4s"};
    for (int k = 1; k <= 4; ++k) {
        auto *row = new CaptionPanel(this, QStringLiteral("pnlLevelNamesOuter"));
        row->setProperty("Index", k);
        row->setFlat(true);
        row->setCaption(QString());
        // Higher levels stand higher: level 4 is at 1200 + 0 * 480 = 1200, level 1 at 1200 + 3 *
        // 480 = 2640.
        Move(row, 240, 1200 + (4 - k) * 480, 4300, 480);
        auto *role = new CaptionPanel(row, QStringLiteral("pnlLevelNamesInner"));
        role->setProperty("Index", k);
        role->setFlat(true);
        role->setAlignment(1);
        Move(role, 0, 60, 1500, 375);
        auto *box = new TextBox(row, QStringLiteral("txtLevelNames"));
        box->setProperty("Index", k);
        box->setText(QString::fromLatin1(initial[k - 1]));
        Move(box, 1600, 60, 2600, 375);
        boundBox(this, box, scenarios::MaxNameCharacters);
        // textEdited comes from the user's editing and not from setText, so filling a box from
        // code leaves the flag alone. Index 0 is the flag of the level names, index 1 that of the
        // group names.
        connect(box, &QLineEdit::textEdited, this, [this] { port().SetNamesDirty(0, -1); });
        pnlLevelNamesOuter.slot(k) = row;
        pnlLevelNamesInner.slot(k) = role;
        txtLevelNames.slot(k) = box;
    }
    namesButtons(this, cmdLevelNames, QStringLiteral("cmdLevelNames"), 4700);
    for (int i = 0; i < 3; ++i)
        connect(cmdLevelNames(i), &QPushButton::clicked, this, [this, i] { cmdLevelNames_Click(i); });
    // The highest level's box stands at the top.
    keyboardOrder({txtLevelNames(4), txtLevelNames(3), txtLevelNames(2), txtLevelNames(1), cmdLevelNames(0),
                   cmdLevelNames(1), cmdLevelNames(2)},
                  cmdLevelNames(2), cmdLevelNames(0));
    // The flag belongs to the port and not to this dialog, so a newly built dialog has to set it
    // to 0.
    port().SetNamesDirty(0, 0);
}

int frmLevelNames::dirty() const { return port().NamesDirty(0); }

void frmLevelNames::setDirty(int value) { port().SetNamesDirty(0, value); }

// Applies the names after two checks. If either one fails, a message has been shown, nothing is
// applied and the flag stays as it was, which is how settleEdits learns of the refusal.
bool frmLevelNames::takeOver()
{
    const int levels = std::clamp(port().NumLevels(), 1, 4);
    // Compares the levels in use, each pair once: 3 levels give 1-2, 1-3 and 2-3, and a single
    // level gives no pair. The clamp above keeps the indexes within the four boxes. The comparison
    // is exact, so names that differ only in case pass here.
    for (int i = 1; i < levels; ++i)
        for (int j = i + 1; j <= levels; ++j)
            if (txtLevelNames(i)->text() == txtLevelNames(j)->text()) {
                MsgBox(scenarios::Text(T::UniqueLevelNames), MsgButtons::OK, MsgIcon::Information,
                       QStringLiteral("Tallwick"));
                return false;
            }
    // This check gets all four names, those of levels not in use included; levels 1 to 4 go to
    // places 0 to 3.
    std::array<QString, 4> names;
    for (int k = 1; k <= 4; ++k)
        names[static_cast<std::size_t>(k - 1)] = txtLevelNames(k)->text();
    if (refusedNames(names, port().GroupNames()))
        return false;
    port().ApplyLevels();
    port().SetNamesDirty(0, 0);
    return true;
}

void frmLevelNames::cmdLevelNames_Click(int index) { namesButton(index); }

frmGroupNames::frmGroupNames(QWidget *parent, scenarios::Scenarios &scenarios)
    : NamesDialog(parent, scenarios, tw::WindowId::frmGroupNames, QStringLiteral("Group names"), 0)
{
    keepOnTop();
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    Move(this, 0, 0, 6000, 2700);
    auto *header = plainLabel(this, QStringLiteral("Enter name for each group"));
    Move(header, 240, 240, 4000, 375);
    const char *labels[2] = {"Group 1", "Group 2"};
    const char *initial[2] = {"Treated", "Control"};
    for (int i = 1; i <= 2; ++i) {
        auto *row = new CaptionPanel(this, QStringLiteral("pnlGroupNamesOuter"));
        row->setProperty("Index", i);
        row->setFlat(true);
        row->setAlignment(1);
        row->setCaption(QString::fromLatin1(labels[i - 1]));
        Move(row, 240, 720 + (i - 1) * 540, 4300, 420);
        auto *box = new TextBox(row, QStringLiteral("txtGroupName"));
        box->setProperty("Index", i);
        box->setText(QString::fromLatin1(initial[i - 1]));
        Move(box, 1400, 0, 2800, 420);
        boundBox(this, box, scenarios::MaxNameCharacters);
        connect(box, &QLineEdit::textEdited, this, [this] { port().SetNamesDirty(1, -1); });
        pnlGroupNamesOuter.slot(i) = row;
        txtGroupName.slot(i) = box;
    }
    namesButtons(this, cmdGroupNames, QStringLiteral("cmdGroupNames"), 4700);
    for (int i = 0; i < 3; ++i)
        connect(cmdGroupNames(i), &QPushButton::clicked, this, [this, i] { cmdGroupNames_Click(i); });
    keyboardOrder({txtGroupName(1), txtGroupName(2), cmdGroupNames(0), cmdGroupNames(1), cmdGroupNames(2)},
                  cmdGroupNames(2), cmdGroupNames(0));
    port().SetNamesDirty(1, 0);
}

int frmGroupNames::dirty() const { return port().NamesDirty(1); }

void frmGroupNames::setDirty(int value) { port().SetNamesDirty(1, value); }

// Follows the order of the level dialog: equal names are refused first, then both sets go through
// the common check, with the level names coming from the port. The flag is cleared and the names
// are applied only after both have passed.
bool frmGroupNames::takeOver()
{
    if (txtGroupName(1)->text() == txtGroupName(2)->text()) {
        MsgBox(scenarios::Text(T::UniqueGroupNames), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("Tallwick"));
        return false;
    }
    const std::array<QString, 2> names{txtGroupName(1)->text(), txtGroupName(2)->text()};
    if (refusedNames(port().LevelNames(), names))
        return false;
    port().SetNamesDirty(1, 0);
    m_scenarios.ApplyGroupNames();
    return true;
}

void frmGroupNames::cmdGroupNames_Click(int index) { namesButton(index); }

// ---------------------------------------------------------------- scenario list

frmScenarios::frmScenarios(QWidget *parent, scenarios::Scenarios &scenarios)
    : ScenariosForm(parent, scenarios, tw::WindowId::frmScenarios, scenarios::Text(T::ListCaption))
{
    keepOnTop();
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setStyleSheet(QStringLiteral("frmScenarios { background: white; }"));
    vsNames = new QTableWidget(this);
    vsNames->setObjectName(QStringLiteral("vsNames"));
    vsNames->verticalHeader()->hide();
    vsNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsNames->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Keeps the selection to one unbroken block of whole rows, which otherEndListRow and
    // selectListRows count on.
    vsNames->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A cell's tooltip holds a whole name or description: kept to the screen.
    tw::wrapToolTips(vsNames->viewport());
    pnlScenarios = new CaptionPanel(this, QStringLiteral("pnlScenarios"));
    pnlScenarios->setFlat(true);
    pnlScenarios->setCaption(QString());
    Move(pnlScenarios, 0, 0, 1600, 3600);
    const char *captions[6] = {"Add", "Restore", "Delete", "Edit", "Close", ""};
    const int tops[6] = {120, 600, 1320, 1800, 2520, 3000};
    QFont buttons(QStringLiteral("Calibri"));
    buttons.setPointSizeF(11.25);
    for (int i = 0; i < 6; ++i) {
        cmdScenarios.slot(i) = indexedButton(pnlScenarios, QStringLiteral("cmdScenarios"), i,
                                             QString::fromLatin1(captions[i]));
        cmdScenarios(i)->setFont(buttons);
        Move(cmdScenarios(i), 120, tops[i], 1360, 420);
    }
    cmdScenarios(5)->hide();
    connect(cmdScenarios(0), &QPushButton::clicked, this, [this] { m_scenarios.ScenariosAdd(); });
    connect(cmdScenarios(1), &QPushButton::clicked, this, [this] { m_scenarios.ScenariosRestore(); });
    connect(cmdScenarios(2), &QPushButton::clicked, this, [this] { m_scenarios.ScenariosDelete(); });
    connect(cmdScenarios(3), &QPushButton::clicked, this, [this] { m_scenarios.ScenariosEdit(); });
    // Uses close(), so this button and the window's own close box take the same path.
    connect(cmdScenarios(4), &QPushButton::clicked, this, [this] { close(); });
    // As a child of the viewport the panel lies over the rows and is clipped to their area.
    pnlProgress = new CaptionPanel(vsNames->viewport(), QStringLiteral("pnlProgress"));
    pnlProgress->setCaption(QString());
    pnlProgress->hide();
}

int frmScenarios::listRows() const { return vsNames->rowCount(); }

// List rows count from 1, so table row 0 is list row 1. Without a current cell the result is -1,
// not 0.
int frmScenarios::currentListRow() const
{
    const int r = vsNames->currentRow();
    return r < 0 ? -1 : r + 1;
}

// Gives the end of the selected block opposite the current row. With table rows 2 to 5 selected,
// current row 2 gives list row 6 and current row 5 gives list row 3. For a single row both ends
// are the same. A current row outside the selection gives itself.
int frmScenarios::otherEndListRow() const
{
    const int current = vsNames->currentRow();
    const auto ranges = vsNames->selectedRanges();
    for (const QTableWidgetSelectionRange &s : ranges)
        if (current >= s.topRow() && current <= s.bottomRow())
            return (s.topRow() == current ? s.bottomRow() : s.topRow()) + 1;
    return currentListRow();
}

// A cell that has not been given an item reads as an empty string.
QString frmScenarios::cell(int listRow, int col) const
{
    const QTableWidgetItem *it = vsNames->item(listRow - 1, col);
    return it ? it->text() : QString();
}

void frmScenarios::setCell(int listRow, int col, const QString &text)
{
    QTableWidgetItem *it = vsNames->item(listRow - 1, col);
    // An item is made the first time a cell is written and then belongs to the table; later calls
    // only change its text. The row must exist already, as nothing here adds one.
    if (!it) {
        it = new QTableWidgetItem;
        vsNames->setItem(listRow - 1, col, it);
    }
    it->setText(text);
}

void frmScenarios::selectListRows(int current, int other)
{
    vsNames->clearSelection();
    // NoUpdate moves the current cell without touching the selection, which the next call sets as
    // a range. The current row ends up at one end of the block, so otherEndListRow finds `other`
    // again.
    vsNames->setCurrentCell(current - 1, 1, QItemSelectionModel::NoUpdate);
    // The two ends may come in either order: 6 and 3 select table rows 2 to 5, over columns 0 to
    // 4.
    vsNames->setRangeSelected(QTableWidgetSelectionRange(std::min(current, other) - 1, 0,
                                                         std::max(current, other) - 1, 4),
                              true);
}

frmScenariosName::frmScenariosName(QWidget *parent, scenarios::Scenarios &scenarios)
    : NamesDialog(parent, scenarios, tw::WindowId::frmScenariosName, QStringLiteral("Scenario name"), 1)
{
    keepOnTop();
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    Move(this, 0, 0, 6600, 2400);
    auto *header = plainLabel(this, scenarios::Text(T::NameDialogHeader));
    Move(header, 240, 180, 6000, 375);
    auto *name = plainLabel(this, QStringLiteral("Name"));
    Move(name, 240, 700, 1200, 375);
    auto *desc = plainLabel(this, QStringLiteral("Description"));
    Move(desc, 240, 1180, 1200, 375);
    txtScenariosName = new TextBox(this, QStringLiteral("txtScenariosName"));
    Move(txtScenariosName, 1500, 700, 4800, 375);
    txtScenariosDesc = new TextBox(this, QStringLiteral("txtScenariosDesc"));
    Move(txtScenariosDesc, 1500, 1180, 4800, 375);
    boundBox(this, txtScenariosName, scenarios::MaxNameCharacters);
    boundBox(this, txtScenariosDesc, scenarios::MaxDescriptionCharacters);
    // Ok is index 0 and Cancel index 1 here, not the order that namesButton expects, so the clicks
    // go to a handler of this dialog's own.
    const char *captions[2] = {"Ok", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdScenarioNameOk.slot(i) = indexedButton(this, QStringLiteral("cmdScenarioNameOk"), i,
                                                  QString::fromLatin1(captions[i]));
        Move(cmdScenarioNameOk(i), 3900 + i * 1260, 1740, 1140, 420);
        connect(cmdScenarioNameOk(i), &QPushButton::clicked, this, [this, i] { cmdScenarioNameOk_Click(i); });
    }
    // Both boxes raise the same flag, so an edit to the description alone also counts as pending.
    for (TextBox *box : {txtScenariosName, txtScenariosDesc})
        connect(box, &QLineEdit::textEdited, this, [this] { m_scenarios.ScenarioNameDirty = -1; });
    keyboardOrder({txtScenariosName, txtScenariosDesc, cmdScenarioNameOk(0), cmdScenarioNameOk(1)},
                  cmdScenarioNameOk(0), cmdScenarioNameOk(1));
}

int frmScenariosName::dirty() const { return m_scenarios.ScenarioNameDirty; }

void frmScenariosName::setDirty(int value) { m_scenarios.ScenarioNameDirty = value; }

// Unlike the shared leave, this one does not look at the window state: it ends through SynchForms
// in every case.
void frmScenariosName::leave() { port().SynchForms(tw::WindowId::frmScenariosName, 1); }

// ---------------------------------------------------------------- start wizard

frmStart::frmStart(QWidget *parent, scenarios::Scenarios &scenarios)
    : ScenariosForm(parent, scenarios, tw::WindowId::frmStart, QStringLiteral("Welcome"), 0)
{
    setModal(true);
    keepOnTop();
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    Move(this, 0, 0, 6570, 6600);
    auto *question = plainLabel(this, QStringLiteral("What would you like to do?"));
    Move(question, 360, 600, 5000, 375);
    pnlB = new CaptionPanel(this, QStringLiteral("pnlB"));
    pnlB->setFlat(true);
    pnlB->setCaption(QString());
    Move(pnlB, 360, 1200, 4000, 1000);
    const char *options[2] = {"Start a new project", "Open an existing file"};
    for (int i = 1; i <= 2; ++i) {
        auto *o = new OptionButton(pnlB, QStringLiteral("optStart"));
        o->setProperty("Index", i);
        o->setText(QString::fromLatin1(options[i - 1]));
        Move(o, 120, 100 + (i - 1) * 420, 3700, 375);
        // A radio button has no signal for a double-click, so the form watches the events of both
        // options in eventFilter.
        o->installEventFilter(this);
        connect(o, &QRadioButton::clicked, this, [this, i] { optStart_Click(i); });
        optStart.slot(i) = o;
    }
    pnlFiles = new CaptionPanel(this, QStringLiteral("pnlFiles"));
    pnlFiles->setFlat(true);
    pnlFiles->setCaption(QString());
    Move(pnlFiles, 360, 2400, 5500, 3000);
    flex = new QTableWidget(pnlFiles);
    flex->setObjectName(QStringLiteral("flex"));
    flex->horizontalHeader()->hide();
    flex->verticalHeader()->hide();
    flex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flex->setSelectionMode(QAbstractItemView::SingleSelection);
    flex->setShowGrid(false);
    tw::wrapToolTips(flex);
    // Without mouse tracking, cellEntered would come only while a button is held down, and the
    // tooltip with a row's full text would not follow the pointer.
    flex->setMouseTracking(true);
    flex->installEventFilter(this);
    flex->viewport()->installEventFilter(this);
    Move(flex, 0, 0, 5500, 3000);
    PnlLogo = new CaptionPanel(pnlFiles, QStringLiteral("PnlLogo"));
    PnlLogo->setFlat(true);
    PnlLogo->setCaption(QStringLiteral("Tallwick"));
    Move(PnlLogo, 0, 0, 5500, 3000);
    flex->hide();
    PnlLogo->show();
    cmdOK.slot(0) = indexedButton(this, QStringLiteral("cmdOK"), 0, QStringLiteral("OK"));
    cmdOK.slot(1) = indexedButton(this, QStringLiteral("cmdOK"), 1, QStringLiteral("Cancel"));
    Move(cmdOK(0), 4660, 5700, 1200, 420);
    Move(cmdOK(1), 3340, 5700, 1200, 420);
    cmdOK(0)->setDefault(true);
    cmdOK(1)->hide();
    for (int i = 0; i < 2; ++i)
        connect(cmdOK(i), &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
    connect(flex, &QTableWidget::cellEntered, this, [this](int row, int) {
        const QTableWidgetItem *it = flex->item(row, 2);
        flex->setToolTip(it ? it->text() : QString());
    });
    // A row of the list is a choice of a file: the option to open one goes
    // with it, before a double-click presses OK.
    connect(flex, &QTableWidget::cellClicked, this, [this](int row) { chooseListRow(row); });
    // A blank row makes chooseListRow return false, so a double-click there does not press OK.
    connect(flex, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (chooseListRow(row))
            cmdOK_Click(0);
    });
    // StartOption must be set before SetDisplay, which reads it. LoadFiles comes last and shows
    // the list itself, so the wizard opens with the list over the logo although option 1 is
    // chosen.
    StartOption = 1;
    optStart(1)->setValue(true);
    SetDisplay();
    LoadFiles();
}

void frmStart::SetDisplay()
{
    PnlLogo->setVisible(StartOption == 1);
    flex->setVisible(StartOption == 2);
}

// Row 0 and the rows below the last file have no kind item, so a click there returns false and
// leaves the chosen option as it is.
bool frmStart::chooseListRow(int row)
{
    const QTableWidgetItem *kind = flex->item(row, 4);
    if (!kind || kind->text().isEmpty())
        return false;
    optStart(2)->setValue(true);
    // Called directly so that StartOption is already 2 when the double-click handler goes on to
    // cmdOK_Click, which would otherwise end the wizard without a file.
    optStart_Click(2);
    return true;
}

void frmStart::optStart_Click(int index)
{
    StartOption = index;
    SetDisplay();
}

bool frmStart::eventFilter(QObject *watched, QEvent *e)
{
    const bool onOption = watched == optStart(1) || watched == optStart(2);
    // The first click of the pair has already raised clicked and set StartOption, so OK acts on
    // the option under the pointer.
    if (onOption && e->type() == QEvent::MouseButtonDblClick) {
        cmdOK_Click(0);
        return true;
    }
    if (watched == flex && e->type() == QEvent::KeyPress) {
        // The cast holds because the event type was checked just before. Key_Enter is the key on
        // the number pad. Returning true ends the event here, so it does not travel on to the
        // dialog and press the default button as well.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click(0);
            return true;
        }
    }
    return SatelliteForm::eventFilter(watched, e);
}
