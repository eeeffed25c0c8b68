// Level rows of the main grid: the template row's geometry and the creation
// of rows 1 to 4 as copies of it.
#include "design.h"

#include "forms/geometry.h"

#include <QVariant>

using namespace tw;

namespace {

// Details code of each clickable cell, and its control name.
struct ClickCode {
    const char *cell;
    // Cells that stand for the same quantity share a code: pnlNT, pnlNC and pnlNB all have 3.
    int code;
};
const ClickCode kClickCodes[] = {
    {"pnlLevel", 1}, {"txtName", 2},   {"pnlNT", 3},    {"pnlNC", 3},    {"pnlNB", 3},     {"pnlICC", 4},
    {"pnlMRange", 5}, {"pnlTauSq", 6}, {"pnlDRange", 7}, {"pnlOmega", 8}, {"pnlModel", 9},  {"pnlQ", 10},
    {"pnlRsq", 10},  {"pnlCostT", 11}, {"pnlCostC", 11}, {"pnlCostB", 11},
};

// Gives a copy the template's name, font and place, and leaves it hidden until the caller shows
// it. The place is relative to the parent, so a cell lands at the same spot in its own row.
void copyCommon(const QWidget *from, QWidget *to, int index)
{
    // Copies in all rows share the template's name; only the Index property tells them apart.
    // Lookups therefore need the name and the level together.
    to->setObjectName(from->objectName());
    to->setProperty("Index", index);
    to->setFont(from->font());
    Move(to, Left(from), Top(from), Width(from), Height(from));
    to->hide();
}

CaptionPanel *copyPanel(const CaptionPanel *from, QWidget *parent, int index)
{
    auto *p = new CaptionPanel(parent);
    copyCommon(from, p, index);
    p->setCaption(from->Caption());
    p->setAlignment(from->Alignment());
    p->setBevelOuter(from->BevelOuter());
    p->setBackColor(from->BackColor());
    p->setForeColor(from->ForeColor());
    p->setFloodPercent(from->FloodPercent());
    // The click code is read at this moment, so it must already be on the template when the copy
    // is made.
    p->setProperty("ClickCode", from->property("ClickCode"));
    return p;
}

NumBox *copyNum(const NumBox *from, QWidget *parent, int index)
{
    auto *b = new NumBox(parent);
    copyCommon(from, b, index);
    // The decimals go in before the value, so the value arrives in a box that already has its
    // final format.
    b->setFmtDecDigits(from->FmtDecDigits());
    b->setValue(from->Value());
    return b;
}

// Copies place and font only; a new spinner does nothing until DoLoad connects it.
SpinButton *copySpin(const SpinButton *from, QWidget *parent, int index)
{
    auto *s = new SpinButton(parent);
    copyCommon(from, s, index);
    return s;
}

} // namespace

// Lays out row 0, the headings and the header rules from left to right. A group starts from the
// right edge of the one before it, so a changed width moves everything to its right. It has to run
// before DoLoad, which copies positions and click codes as they are at that time.
void Design::TemplateRowGeometry()
{
    // Every number in twips.
    CaptionPanel *row = BpnlLevel(0);
    setLeft(txtName(0), 360);
    setWidth(txtName(0), 900);
    for (int k = 0; k < 6; ++k)
        setTop(lineHeader(k), 600 - 1);

    // rule takes a left and a right end, while head takes a left end and a width; mixing them up
    // would give a line of the wrong length.
    auto rule = [this](int k, int from, int to) {
        QFrame *l = lineHeader(k);
        Move(l, from, 600 - 1, to - from, 30);
    };
    auto head = [this](int index, int left, int width) {
        setLeft(SSPanel1(index), left);
        setWidth(SSPanel1(index), width);
    };

    head(2, Left(txtName(0)), Width(pnlLevel(0)) + Width(txtName(0)));
    rule(0, Left(SSPanel1(2)), Left(SSPanel1(2)) + Width(SSPanel1(2)));

    setLeft(pnlLevel(0), 1360);
    setWidth(pnlLevel(0), 1200);
    // The blocked flag goes in the gap after the role caption: at the role
    // caption's own place (1360) its box would cover "(Randomized)".
    setLeft(chkMatch(0), Left(pnlLevel(0)) + Width(pnlLevel(0)));
    setWidth(chkMatch(0), 300);
    pnlLevel(0)->setFlat(true);
    txtName(0)->setBold(true);
    pnlLevel(0)->setBold(true);

    Move(txtAssignName(0), Left(txtName(0)), Top(txtName(0)), Width(txtName(0)) - 100, Height(txtName(0)));
    row->setFlat(true);

    // The 300 left free is the width of the blocked flag: the role caption ends at 2560, the flag
    // fills 2560 to 2860, and the numbers start at 2860.
    setLeft(pnlNT(0), Left(pnlLevel(0)) + Width(pnlLevel(0)) + 300);
    setWidth(pnlNT(0), 1600);
    setLeft(pnlNC(0), Left(pnlNT(0)) + Width(pnlNT(0)));
    setWidth(pnlNC(0), Width(pnlNT(0)));
    // The joint cell covers the place of the pair, 3200 wide against twice 1600. Reset shows
    // either the joint cell or the pair.
    setLeft(pnlNB(0), Left(pnlNT(0)));
    setWidth(pnlNB(0), Width(pnlNC(0)) + Width(pnlNT(0)));
    head(0, Left(pnlNB(0)), Width(pnlNB(0)));
    rule(1, Left(pnlNB(0)), Left(pnlNB(0)) + Width(pnlNB(0)));
    for (auto *t : {txtNT(0), txtNC(0), txtNB(0)})
        setLeft(t, 0);
    // Spinner positions count from the left of their own cell, as the copies are children of it:
    // 1600 - 300 puts this one at 1300, and the joint cell's at 2900.
    setLeft(spnNT(0), Width(pnlNT(0)) - 300);
    setLeft(spnNC(0), Width(pnlNC(0)) - 300);
    setLeft(spnNB(0), Width(pnlNB(0)) - 300);

    auto flatRight = [](CaptionPanel *p) {
        p->setFlat(true);
        p->setAlignment(4); // right, vertically centred
    };
    auto flatLeft = [](CaptionPanel *p) {
        p->setFlat(true);
        p->setAlignment(1); // left, vertically centred
    };
    setLeft(pnlICC(0), Left(pnlNB(0)) + Width(pnlNB(0)) + 200);
    setWidth(pnlICC(0), 900);
    flatRight(pnlICC(0));
    setLeft(spnIcc(0), 900 - 300);
    // Same place as pnlICC, since Reset shows one or the other depending on IccMetric.
    setLeft(pnlMRange(0), Left(pnlNB(0)) + Width(pnlNB(0)) + 200);
    setWidth(pnlMRange(0), 900);
    flatRight(pnlMRange(0));
    setLeft(spnMRange(0), Width(pnlICC(0)) - 300);

    setLeft(pnlOmega(0), Left(pnlICC(0)) + Width(pnlICC(0)) + 100);
    setWidth(pnlOmega(0), 900);
    flatRight(pnlOmega(0));
    setLeft(spnOmega(0), 600);
    // Both lie over pnlOmega in a single column; Reset shows one of the three at most.
    for (auto *p : {pnlTauSq(0), pnlDRange(0)}) {
        setLeft(p, Left(pnlOmega(0)));
        setWidth(p, 900);
        flatRight(p);
    }
    setLeft(spnTauSq(0), 600);
    setLeft(spnDRange(0), Width(pnlTauSq(0)) - 300);

    // The extra 100 is the gap between the two columns, so this heading runs from 6260 to 7260 and
    // meets heading 10, and one rule can run under both without a break.
    head(1, Left(pnlICC(0)), Width(pnlICC(0)) + 100);
    head(10, Left(pnlTauSq(0)), Width(pnlTauSq(0)) + 100);
    rule(2, Left(SSPanel1(1)), Left(SSPanel1(10)) + Width(SSPanel1(10)));

    setLeft(pnlQ(0), Left(pnlOmega(0)) + Width(pnlOmega(0)) + 200);
    setLeft(pnlQ(0), Left(pnlTauSq(0)) + Width(pnlTauSq(0)) + 200);
    setWidth(pnlQ(0), 800);
    flatLeft(pnlQ(0));
    setLeft(spnQ(0), 800 - 300);
    setLeft(pnlRsq(0), Left(pnlQ(0)) + Width(pnlQ(0)) + 100);
    setWidth(pnlRsq(0), 800);
    flatLeft(pnlRsq(0));
    setLeft(spnRsq(0), 500);
    // One heading spans both cells and the gap between them: 800 + 100 + 800 = 1700.
    head(4, Left(pnlQ(0)), Width(pnlRsq(0)) + Width(pnlQ(0)) + 100);
    rule(3, Left(SSPanel1(4)), Left(SSPanel1(4)) + Width(SSPanel1(4)));

    setLeft(pnlModel(0), Left(pnlRsq(0)) + Width(pnlRsq(0)) + 200);
    // The width of pnlModel is not set here but taken as it is; the heading, the rule and the cost
    // columns after it depend on it.
    setLeft(spnModel(0), Width(pnlModel(0)) - 300);
    head(8, Left(pnlModel(0)), Width(pnlModel(0)));
    rule(4, Left(pnlModel(0)), Left(pnlModel(0)) + Width(pnlModel(0)));
    txtModel(0)->setValue(0);

    setLeft(pnlCostT(0), Left(pnlModel(0)) + Width(pnlModel(0)) + 200);
    setWidth(pnlCostT(0), 1800);
    setLeft(spnCostT(0), 1500);
    setLeft(pnlCostC(0), Left(pnlCostT(0)) + Width(pnlCostT(0)));
    setWidth(pnlCostC(0), Width(pnlCostT(0)));
    setLeft(spnCostC(0), 1500);
    setLeft(pnlCostB(0), Left(pnlCostT(0)));
    setWidth(pnlCostB(0), Width(pnlCostC(0)) + Width(pnlCostT(0)));
    // The joint cost cell is 3600 wide, so 3300 keeps its spinner 300 from the right edge, as in
    // the single cells at 1500 of 1800.
    setLeft(spnCostB(0), 3300);
    head(13, Left(pnlCostB(0)), Width(pnlCostB(0)));
    rule(5, Left(pnlCostB(0)), Left(pnlCostB(0)) + Width(pnlCostB(0)));

    // Only row 0 gets the codes here; copyPanel carries them to rows 1 to 4. A name without a
    // control is passed over.
    for (const auto &c : kClickCodes)
        if (QWidget *w = control(QString::fromLatin1(c.cell), 0))
            w->setProperty("ClickCode", c.code);
}

// Makes rows 1 to 4 from the template, then ties them to the study. Controls are created first,
// then shown or hidden, then connected, since the later steps use the slots filled by the earlier
// ones. Running it again would make a second set of rows.
void Design::DoLoad()
{
    struct Cell {
        LevelArray<CaptionPanel> *pnl;
        LevelArray<NumBox> *txt;
        LevelArray<SpinButton> *spn;
    };
    // This table drives the making, showing and wiring of the cells. A new kind of cell needs a
    // line here, and one in studyBoxes if the study is to keep its value.
    const Cell cells[] = {{&pnlNT, &txtNT, &spnNT},         {&pnlNC, &txtNC, &spnNC},
                          {&pnlNB, &txtNB, &spnNB},         {&pnlICC, &txtICC, &spnIcc},
                          {&pnlMRange, &txtMRange, &spnMRange}, {&pnlTauSq, &txtTauSq, &spnTauSq},
                          {&pnlDRange, &txtDRange, &spnDRange}, {&pnlOmega, &txtOmega, &spnOmega},
                          {&pnlQ, &txtQ, &spnQ},            {&pnlRsq, &txtRsq, &spnRsq},
                          {&pnlModel, &txtModel, &spnModel}, {&pnlPop, &txtPop, &spnPop},
                          {&pnlCostT, &txtCostT, &spnCostT}, {&pnlCostC, &txtCostC, &spnCostC},
                          {&pnlCostB, &txtCostB, &spnCostB}};

    // All four rows are made whatever the number of levels; Reset later shows the ones in use and
    // hides the rest.
    for (int i = 1; i <= 4; ++i) {
        // 1-2: copies of the template's controls in their containers, hidden.
        CaptionPanel *row = copyPanel(BpnlLevel(0), client, i);
        BpnlLevel.slot(i) = row;
        auto *assign = new TextBox(row);
        copyCommon(txtAssignName(0), assign, i);
        txtAssignName.slot(i) = assign;
        auto *chk = new CheckBox3D(row);
        copyCommon(chkMatch(0), chk, i);
        chk->setValue(chkMatch(0)->Value());
        chkMatch.slot(i) = chk;
        pnlLevel.slot(i) = copyPanel(pnlLevel(0), row, i);
        txtName.slot(i) = copyPanel(txtName(0), row, i);
        for (const Cell &c : cells) {
            // The panel comes first because the number box and the spinner are its children and
            // take their positions from it.
            CaptionPanel *p = copyPanel((*c.pnl)(0), row, i);
            c.pnl->slot(i) = p;
            c.txt->slot(i) = copyNum((*c.txt)(0), p, i);
            c.spn->slot(i) = copySpin((*c.spn)(0), p, i);
        }

        // 3: the name box and caption.
        txtAssignName(i)->setText(QStringLiteral("Level ") + QString::number(i));
        txtName(i)->setCaption(levelNameOf(m_study, i));

        // 4: what shows inside the row once the row itself is shown.
        for (QWidget *w : {static_cast<QWidget *>(chkMatch(i)), static_cast<QWidget *>(pnlLevel(i)),
                           static_cast<QWidget *>(txtName(i))})
            w->show();
        // The row itself is still hidden, so showing its children only marks them to appear along
        // with it.
        for (const Cell &c : cells) {
            // This panel stays hidden, but its spinner is shown below, so that it appears whenever
            // the panel does.
            if (c.pnl == &pnlPop)
                continue;
            (*c.pnl)(i)->show();
            (*c.spn)(i)->show();
            (*c.txt)(i)->show();
        }
        spnPop(i)->show();
        // Has to follow the loop above, which has just shown these boxes with all the others.
        for (auto *t : {txtModel(i), txtCostT(i), txtCostC(i), txtCostB(i), txtQ(i), txtRsq(i)})
            t->hide();

        // Events of the row's cells.
        chk->setText(QString());
        // The study is given the present flag first, because the signal connected next reports
        // only later changes.
        m_study.SetBlocked(i, chk->Value() != 0);
        connect(chk, &CheckBox3D::valueChanged, this, [this, i](int v) { m_study.SetBlocked(i, v != 0); });
        // Two signals with two jobs: the one above keeps the study in step however the flag
        // changes, this one runs the click handler.
        connect(chk, &CheckBox3D::clickedValue, this, [this, i](int v) { chkMatch_Click(i, v); });
        auto wire = [this, i](CaptionPanel *p) { WireCell(p, p->objectName(), i); };
        for (const Cell &c : cells) {
            SpinButton *sp = (*c.spn)(i);
            // The name is the same in all four rows, so the level is passed along with it to
            // SpinCell.
            const QString name = sp->objectName();
            connect(sp, &SpinButton::SpinUp, this, [this, name, i] { SpinCell(name, i, 1); });
            connect(sp, &SpinButton::SpinDown, this, [this, name, i] { SpinCell(name, i, -1); });
        }
        wire(pnlLevel(i));
        wire(txtName(i));
        for (const Cell &c : cells)
            wire((*c.pnl)(i));
    }
    // The level rows' entries live in the study: each box sends it what it
    // takes.
    for (const StudyBox &h : studyBoxes())
        for (int i = 1; i <= 4; ++i) {
            NumBox *box = (*h.boxes)(i);
            // Starting value first, then the connection: a box that is not touched again would
            // otherwise leave the study without its value.
            m_study.Set(h.entry, i, box->Value());
            // The entry is captured by value, as the list returned by studyBoxes is gone once the
            // loop ends while the connection lives on.
            connect(box, &NumBox::valueChanged, this, [this, e = h.entry, i](double v) { m_study.Set(e, i, v); });
        }
    // The captions a report quotes are kept as drawn, from the rows' first.
    Study::ReportCaptions &kept = m_study.reportCaptions;
    // Takes the text as it is now, for levels 1 to 4; entry 0 is not filled.
    for (size_t i = 1; i <= 4; ++i) {
        const int k = static_cast<int>(i);
        kept.pnlLevel[i] = pnlLevel(k)->Caption().toStdString();
        kept.pnlQ[i] = pnlQ(k)->Caption().toStdString();
        kept.pnlRsq[i] = pnlRsq(k)->Caption().toStdString();
        kept.pnlModel[i] = pnlModel(k)->Caption().toStdString();
    }
    // So do the decimals they show.
    using D = Study::Decimals;
    // The number, cost and Pop boxes are not in this list, so their decimals are not passed on to
    // the study here.
    const std::pair<LevelArray<NumBox> *, D> decimals[] = {{&txtICC, D::ICC},     {&txtMRange, D::MRange},
                                                           {&txtTauSq, D::TauSq}, {&txtDRange, D::DRange},
                                                           {&txtOmega, D::Omega}, {&txtRsq, D::Rsq},
                                                           {&txtModel, D::Model}, {&txtQ, D::Q}};
    for (const auto &[boxes, which] : decimals)
        for (int i = 1; i <= 4; ++i)
            keepDecimals((*boxes)(i), which, i);
    // Set after the connections are made, so the 20 reaches the study through the box's own
    // signal.
    for (auto *t : {txtNT(1), txtNC(1), txtNB(1)})
        t->setValue(20);
}

// Ties a box's decimals to the study: the present number at once, later ones through the signal.
// Level 0 stands for a box outside the level rows.
void Design::keepDecimals(NumBox *box, Study::Decimals which, int level)
{
    m_boxDecimals[box] = {which, level};
    m_study.SetDecimals(which, level, box->FmtDecDigits());
    connect(box, &NumBox::decimalsChanged, this,
            [this, which, level](int n) { m_study.SetDecimals(which, level, n); });
}

// Pairs the level boxes with their study entries in one place, for DoLoad, which sends values to
// the study, and ShowStudyBoxes, which brings them back; an entry missing here would go neither
// way. The pointers lead to the arrays, so rows made later are seen too.
std::vector<Design::StudyBox> Design::studyBoxes()
{
    using E = Study::Entry;
    return {{&txtNT, E::NT},       {&txtNC, E::NC},       {&txtNB, E::NB},       {&txtICC, E::ICC},
            {&txtMRange, E::MRange}, {&txtTauSq, E::TauSq}, {&txtDRange, E::DRange}, {&txtOmega, E::Omega},
            {&txtQ, E::Q},         {&txtRsq, E::Rsq},     {&txtModel, E::Model}, {&txtPop, E::Pop},
            {&txtCostT, E::CostT}, {&txtCostC, E::CostC}, {&txtCostB, E::CostB}};
}

// The same pairing for single boxes, kept in the study under index 0. These are plain pointers to
// the boxes as they are at the call, and the callers use them unchecked, so the boxes must exist
// by then.
std::vector<Design::StudyField> Design::studyFields()
{
    using E = Study::Entry;
    return {{txtLevels, E::Levels}, {txtAlpha, E::Alpha},         {txtTails, E::Tails},  {txtd, E::D},
            {txtPrev, E::Prev},     {txtOR, E::OR},               {txtRR, E::RR},        {txtRD, E::RD},
            {txtP2, E::P2},         {txtMean, E::Mean},           {txtSD, E::SD},        {ComputedOR, E::ComputedOR},
            {txtEvent2, E::Event2}, {ValidES, E::ValidES}};
}

// Does for the single boxes what DoLoad does for the rows: value first, then connection. A second
// call would connect each box once more.
void Design::KeepStudyFields()
{
    for (const StudyField &f : studyFields()) {
        m_study.Set(f.entry, 0, f.box->Value());
        connect(f.box, &NumBox::valueChanged, this, [this, e = f.entry](double v) { m_study.Set(e, 0, v); });
    }
    using D = Study::Decimals;
    const std::pair<NumBox *, D> decimals[] = {{txtd, D::D},   {txtPrev, D::Prev}, {txtP2, D::P2}, {txtOR, D::OR},
                                               {txtRR, D::RR}, {txtRD, D::RD},     {txtSD, D::SD}, {txtMean, D::Mean}};
    for (const auto &[box, which] : decimals)
        keepDecimals(box, which, 0);
    // The effect size's captions are kept as drawn, from the first.
    for (auto [pnl, kept] : {std::pair{pnlD, &m_study.pnlD}, std::pair{pnlPrev, &m_study.pnlPrev},
                             std::pair{SSPanel10, &m_study.SSPanel10}, std::pair{pnlOR, &m_study.pnlOR},
                             std::pair{pnlRD, &m_study.pnlRD}})
        *kept = pnl->Caption().toStdString();
}

// The way back from the study to the window. The changes are taken into a local copy before a box
// is set, because setting a box sends its value to the study again through the connections made
// earlier.
void Design::ShowStudyBoxes()
{
    // What a setter changed and no box sent: a box being typed into keeps
    // its text unless the study changed its value.
    const Study::Changes changed = m_study.TakeChanges();
    // The loaded test lets this run before the rows exist; single boxes below have no such test.
    for (const StudyBox &h : studyBoxes())
        for (int i = 1; i <= 4; ++i)
            if (Study::Changed(changed, h.entry, i) && h.boxes->loaded(i))
                (*h.boxes)(i)->setValue(m_study.Get(h.entry, i));
    for (const StudyField &f : studyFields())
        if (Study::Changed(changed, f.entry, 0))
            f.box->setValue(m_study.Get(f.entry, 0));
}
