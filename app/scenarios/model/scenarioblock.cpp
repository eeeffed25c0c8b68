/*
 * Turns one scenario's values into a fixed-size block of text rows in a grid store and back again,
 * with row 0 kept as the header and the blocks lying one after another from row 1.
 * scenarioValuesOf gathers the values from a study, SaveScenario appends them as text, FindBlock
 * gives the starting row of a name, and ReadBlock rebuilds the values from that row. Writing and
 * reading share row and column constants but no common table, so a change to one of the two needs
 * the same change in the other. Renaming, deleting and clearing keep the blocks whole, because the
 * search steps a full block at a time.
 */
#include "scenarioblock.h"

#include "forms/format.h"
#include "engine/Cost.h"
#include "study/study.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tw::scenarios {

namespace {

// Ties a row within a block to the label stored in column 1 of that row.
struct Key {
    int row;
    const char *key;
};
// SaveScenario writes these labels into column 1 and RowKey looks them up, but ReadBlock goes by
// row number alone. The order of the entries does not matter, since each carries its own row. The
// labels become part of the stored text, so changing one makes new blocks differ from those saved
// before.
constexpr Key kKeys[] = {
    {RowNumLevels, "NumLevels"}, {RowDataType, "DataType"}, {RowBinaryType, "BinaryType"}, {Rowd, "d"},
    {RowPrev, "Prev"}, {RowP2, "P2"}, {RowOR, "OR"}, {RowRR, "RR"}, {RowRD, "RD"}, {RowAlpha, "Alpha"},
    {RowTails, "Tails"}, {RowPowermode, "Powermode"}, {RowCostmode, "Costmode"}, {RowICC, "ICC"},
    {RowMRange, "MRange"}, {RowTauSq, "TauSq"}, {RowDRange, "DRange"}, {RowOmega, "Omega"},
    {RowLinkN4, "Link N4"}, {RowLinkN3, "Link N3"}, {RowLinkN2, "Link N2"}, {RowLinkN1, "Link N1"},
    {RowLinkCost4, "Link Cost4"}, {RowLinkCost3, "Link Cost3"}, {RowLinkCost2, "Link Cost2"},
    {RowLinkCost1, "Link Cost1"}, {RowReqPower, "ReqPower"}, {RowPowerOption, "PowerOption"},
    {RowMaxCost, "MaxCost"}, {RowGroupNames, "Cluster Group Names"}, {RowIccMetric, "ICC Metric"},
    {RowTauSqMetric, "Tau-sq Metric"}, {RowMean, "Mean"}, {RowSD, "SD"}, {RowScenarioNumber, "ScenarioNumber"},
    {RowDType, "DType"}, {RowCurrency, "Currency"}, {RowRandomizedLevel, "RandomizedLevel"}, {RowDelta, "Delta"},
    {RowFont, "Font"}, {RowPaper, "Paper"}, {RowCountsView, "Show cell counts"},
    {RowCountsDetail, "Detail for cell counts"}, {RowIterations, "Iterations for optimal"},
    {RowLowCounts, "Allow low cell counts"}, {RowRsq, "RSq"}, {RowShowspans, "Showspans"},
    {RowShowCosts, "ShowCosts"},
};

// Writes into one block: block row i is store row start + i - 1.
struct BlockWriter {
    // A reference, not a copy: the store has to outlive the writer and must already have the
    // block's rows before a cell is set.
    FlexGrid &store;
    int start;
    void text(int row, int col, const QString &t) { store.setTextMatrix(start + row - 1, col, t); }
    void number(int row, int col, double v) { text(row, col, NumberText(v)); }
    void whole(int row, int col, std::int64_t v) { text(row, col, WholeText(v)); }
    void truth(int row, int col, bool v) { text(row, col, TruthText(v)); }
    // The value goes in column 2 at full precision and its display decimals beside it in column 3,
    // so 0.5 shown with 2 decimals is stored as "0.5" and "2" and nothing is lost to rounding.
    void shown(int row, const ShownValue &s)
    {
        number(row, 2, s.value);
        whole(row, 3, s.decimals);
    }
};

// The counterpart of BlockWriter with the same row arithmetic: with start 1, block row 1 is store
// row 1, just below the header. Numbers pass through CellNumber and CellWhole, so a cell that does
// not hold a number reads as 0.
struct BlockReader {
    const FlexGrid &store;
    int start;
    QString text(int row, int col) const { return store.TextMatrix(start + row - 1, col); }
    double number(int row, int col) const { return CellNumber(store, start + row - 1, col); }
    int whole(int row, int col) const { return CellWhole(store, start + row - 1, col); }
    // Any number but 0 counts as true, so the "-1" written by TruthText and a plain "1" read
    // alike, while an empty cell is false.
    bool truth(int row, int col) const { return number(row, col) != 0; }
    ShownValue shown(int row) const { return {number(row, 2), whole(row, 3)}; }
};

} // namespace

// Returns empty text for a row that has no label in the table.
QString RowKey(int blockRow)
{
    for (const Key &k : kKeys)
        if (k.row == blockRow)
            return QString::fromLatin1(k.key);
    return {};
}

// 0.1 becomes "0.1", with no trailing digits, and CellNumber gets the same double from it. An
// infinity or NaN would be written as a word, which CellNumber turns into 0.
QString NumberText(double v)
{
    // The shortest text that reads back as the same double, in the C locale.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString WholeText(std::int64_t v) { return QString::number(v); }

// True is stored as -1, not 1; BlockReader::truth accepts both.
QString TruthText(bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); }

double CellNumber(const FlexGrid &store, int row, int col)
{
    bool ok = false;
    const double v = store.TextMatrix(row, col).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int CellWhole(const FlexGrid &store, int row, int col)
{
    const double v = CellNumber(store, row, col);
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The clamp has to come before the cast, because converting a double outside the range of int
    // is undefined in C++: a cell of "3000000000" is held to 2147483647 first.
    return static_cast<int>(toWhole(std::clamp(v, lo, hi)));
}

// Appends a block at the end without looking for the name. If the name is already there, the store
// ends up with two blocks of it and FindBlock returns the earlier, so a caller that means to
// replace a scenario deletes the old one first.
void SaveScenario(FlexGrid &store, const QString &name, const QString &description, const ScenarioValues &v)
{
    // The old row count is the first new row, so it is taken before the store grows. A store with
    // only its header gives 1; the header must exist, or the block would start at row 0, where
    // FindBlock never looks.
    const int start = store.Rows();
    store.setRows(start + BlockRows);
    // The name goes into each row of the block, not just the first, because DeleteScenario decides
    // row by row which ones to drop.
    for (int r = start; r < start + BlockRows; ++r)
        store.setTextMatrix(r, ColName, name);
    BlockWriter w{store, start};
    w.text(1, ColDescription, description);
    // Empty text marks a power or cost that is absent, which ReadBlock keeps apart from a stored
    // 0.
    w.text(1, ColPower, v.power1000 ? NumberText(*v.power1000) : QString());
    w.text(1, ColCost, v.cost ? WholeText(*v.cost) : QString());
    // Level k takes block row k, with its values spread over the level columns. The levels are
    // numbered from 1, and entry 0 of the array is not stored.
    for (int k = 1; k <= 4; ++k) {
        const LevelValues &l = v.levels[static_cast<std::size_t>(k)];
        w.text(k, ColLevelName, l.name);
        w.whole(k, ColBlocked, l.blocked);
        const std::pair<int, double> cells[] = {
            {ColNT, l.nt},       {ColNC, l.nc},     {ColNB, l.nb},       {ColICC, l.icc},     {ColMRange, l.mRange},
            {ColTauSq, l.tauSq}, {ColDRange, l.dRange}, {ColOmega, l.omega}, {ColQ, l.q},     {ColRsq, l.rsq},
            {ColModel, l.model}, {ColCostT, l.costT}, {ColCostC, l.costC}, {ColCostB, l.costB}};
        for (const auto &[col, value] : cells)
            w.number(k, col, value);
    }
    // The parameter rows hold their label in column 1 and their values from column 2 on.
    for (const Key &k : kKeys)
        w.text(k.row, 1, QString::fromLatin1(k.key));
    w.number(RowNumLevels, 2, v.numLevels);
    w.whole(RowDataType, 2, v.dataType);
    w.whole(RowBinaryType, 2, v.binaryType);
    w.shown(Rowd, v.d);
    w.shown(RowPrev, v.prev);
    w.shown(RowP2, v.p2);
    w.shown(RowOR, v.oddsRatio);
    w.shown(RowRR, v.riskRatio);
    w.shown(RowRD, v.riskDifference);
    w.number(RowAlpha, 2, v.alpha);
    w.number(RowTails, 2, v.tails);
    w.whole(RowPowermode, 2, v.powermode);
    w.whole(RowCostmode, 2, v.costmode);
    w.whole(RowICC, 2, v.iccDecimals);
    w.whole(RowMRange, 2, v.mRangeDecimals);
    // This row has no value of its own to show: column 2 holds the decimals and column 3 a step,
    // unlike the rows written by shown, where column 3 holds the decimals.
    w.whole(RowMRange, 3, v.spanStep);
    w.whole(RowTauSq, 2, v.tauSqDecimals);
    w.whole(RowDRange, 2, v.dRangeDecimals);
    w.whole(RowOmega, 2, v.omegaDecimals);
    for (int k = 4; k >= 1; --k) {
        w.truth(linkNRow(k), 2, v.linkN[static_cast<std::size_t>(k)]);
        w.whole(linkNRow(k), 3, v.nStep[static_cast<std::size_t>(k)]);
        w.truth(linkCostRow(k), 2, v.linkCost[static_cast<std::size_t>(k)]);
        w.whole(linkCostRow(k), 3, v.costStep[static_cast<std::size_t>(k)]);
    }
    // As with power and cost, empty text means that no required power is set.
    w.text(RowReqPower, 2, v.reqPowerPercent ? WholeText(*v.reqPowerPercent) : QString());
    w.whole(RowPowerOption, 2, v.powerOption);
    w.number(RowMaxCost, 2, v.maxCost);
    w.text(RowGroupNames, 2, v.groupNames[0]);
    w.text(RowGroupNames, 3, v.groupNames[1]);
    w.whole(RowIccMetric, 2, v.iccMetric);
    w.whole(RowTauSqMetric, 2, v.tauSqMetric);
    w.shown(RowMean, v.mean);
    // Columns 2 and 3 are taken by the mean and its decimals, so the step goes to column 4; the SD
    // row is laid out the same way.
    w.whole(RowMean, 4, v.meanStep);
    w.shown(RowSD, v.sd);
    w.whole(RowSD, 4, v.sdStep);
    w.whole(RowScenarioNumber, 2, v.scenarioNumber);
    w.whole(RowDType, 2, v.dType);
    w.text(RowCurrency, 2, v.currencySymbol);
    w.whole(RowCurrency, 3, v.currencyPosition);
    w.whole(RowRandomizedLevel, 2, v.randomizedLevel);
    w.number(RowDelta, 2, v.delta);
    w.whole(RowFont, 2, v.font);
    w.whole(RowPaper, 2, v.paper);
    w.whole(RowCountsView, 2, v.countsViewMode);
    w.whole(RowCountsDetail, 2, v.countsDetail);
    w.whole(RowIterations, 2, v.optimalIterations);
    w.truth(RowLowCounts, 2, v.allowLowCounts);
    w.whole(RowRsq, 2, v.rsqDecimals);
    w.whole(RowShowspans, 2, v.showspans);
    w.whole(RowShowCosts, 2, v.showCosts);
}

// Closes the gaps in place in one pass and removes all rows of the name, even when several blocks
// carry it. In a store of header, A, A, B, B, deleting A copies row 3 to row 1 and row 4 to row 2,
// then cuts the store to 3 rows. A name that is not there leaves the rows as they were.
void DeleteScenario(FlexGrid &store, const QString &name)
{
    // Keeps the rows of other names in order, the header row always.
    int kept = 1;
    for (int r = 1; r < store.Rows(); ++r) {
        if (store.TextMatrix(r, ColName) == name)
            continue;
        // Until the first row is dropped the two indexes are equal and there is nothing to move.
        // Afterwards kept is always behind r, so a copy never overwrites a row still to be read.
        if (kept != r)
            for (int c = 0; c < store.Cols(); ++c)
                store.setTextMatrix(kept, c, store.TextMatrix(r, c));
        ++kept;
    }
    // Cuts off the tail, whose rows have either been dropped or already been copied further up.
    store.setRows(kept);
}

// Returns the store row where the block begins, or 0 when there is none; 0 can serve for this
// because it is the header row. Only the first row of each block is compared, so the search relies
// on whole blocks with no stray rows between them.
int FindBlock(const FlexGrid &store, const QString &name)
{
    // The bound asks for the block's last row to exist, so a cut-off block at the end is not found
    // and ReadBlock is not sent past the end of the store. With the header alone the loop does not
    // run.
    for (int start = 1; start + BlockRows - 1 < store.Rows(); start += BlockRows)
        if (store.TextMatrix(start, ColName) == name)
            return start;
    return 0;
}

// Expects a start row that FindBlock found, not its 0, which would read the header as the block's
// first row. The name and description are not filled in here; they stay in the store.
ScenarioValues ReadBlock(const FlexGrid &store, int startRow)
{
    const BlockReader r{store, startRow};
    ScenarioValues v;
    // The text is tested before the number, since an empty cell would otherwise read as a power of
    // 0 instead of leaving the value unset.
    if (!r.text(1, ColPower).isEmpty())
        v.power1000 = r.number(1, ColPower);
    if (!r.text(1, ColCost).isEmpty())
        v.cost = r.whole(1, ColCost);
    for (int k = 1; k <= 4; ++k) {
        LevelValues &l = v.levels[static_cast<std::size_t>(k)];
        l.name = r.text(k, ColLevelName);
        // Read as a whole number and not as a truth value, matching how SaveScenario writes it.
        l.blocked = r.whole(k, ColBlocked);
        l.nt = r.number(k, ColNT);
        l.nc = r.number(k, ColNC);
        l.nb = r.number(k, ColNB);
        l.icc = r.number(k, ColICC);
        l.mRange = r.number(k, ColMRange);
        l.tauSq = r.number(k, ColTauSq);
        l.dRange = r.number(k, ColDRange);
        l.omega = r.number(k, ColOmega);
        l.q = r.number(k, ColQ);
        l.rsq = r.number(k, ColRsq);
        l.model = r.number(k, ColModel);
        l.costT = r.number(k, ColCostT);
        l.costC = r.number(k, ColCostC);
        l.costB = r.number(k, ColCostB);
    }
    v.numLevels = r.number(RowNumLevels, 2);
    v.dataType = r.whole(RowDataType, 2);
    v.binaryType = r.whole(RowBinaryType, 2);
    v.d = r.shown(Rowd);
    v.prev = r.shown(RowPrev);
    v.p2 = r.shown(RowP2);
    v.oddsRatio = r.shown(RowOR);
    v.riskRatio = r.shown(RowRR);
    v.riskDifference = r.shown(RowRD);
    v.alpha = r.number(RowAlpha, 2);
    v.tails = r.number(RowTails, 2);
    v.powermode = r.whole(RowPowermode, 2);
    v.costmode = r.whole(RowCostmode, 2);
    v.iccDecimals = r.whole(RowICC, 2);
    v.mRangeDecimals = r.whole(RowMRange, 2);
    v.spanStep = r.whole(RowMRange, 3);
    v.tauSqDecimals = r.whole(RowTauSq, 2);
    v.dRangeDecimals = r.whole(RowDRange, 2);
    v.omegaDecimals = r.whole(RowOmega, 2);
    // Runs upward where SaveScenario runs downward; the order makes no difference, as each level
    // has its own rows.
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        v.linkN[i] = r.truth(linkNRow(k), 2);
        v.nStep[i] = r.whole(linkNRow(k), 3);
        v.linkCost[i] = r.truth(linkCostRow(k), 2);
        v.costStep[i] = r.whole(linkCostRow(k), 3);
    }
    if (!r.text(RowReqPower, 2).isEmpty())
        v.reqPowerPercent = r.whole(RowReqPower, 2);
    v.powerOption = r.whole(RowPowerOption, 2);
    v.maxCost = r.number(RowMaxCost, 2);
    v.groupNames = {r.text(RowGroupNames, 2), r.text(RowGroupNames, 3)};
    v.iccMetric = r.whole(RowIccMetric, 2);
    v.tauSqMetric = r.whole(RowTauSqMetric, 2);
    v.mean = r.shown(RowMean);
    v.meanStep = r.whole(RowMean, 4);
    v.sd = r.shown(RowSD);
    v.sdStep = r.whole(RowSD, 4);
    v.scenarioNumber = r.whole(RowScenarioNumber, 2);
    v.dType = r.whole(RowDType, 2);
    v.currencySymbol = r.text(RowCurrency, 2);
    v.currencyPosition = r.whole(RowCurrency, 3);
    v.randomizedLevel = r.whole(RowRandomizedLevel, 2);
    v.delta = r.number(RowDelta, 2);
    v.font = r.whole(RowFont, 2);
    v.paper = r.whole(RowPaper, 2);
    v.countsViewMode = r.whole(RowCountsView, 2);
    v.countsDetail = r.whole(RowCountsDetail, 2);
    v.optimalIterations = r.whole(RowIterations, 2);
    v.allowLowCounts = r.truth(RowLowCounts, 2);
    v.rsqDecimals = r.whole(RowRsq, 2);
    v.showspans = r.whole(RowShowspans, 2);
    v.showCosts = r.whole(RowShowCosts, 2);
    return v;
}

// Does nothing when the old name is not found. It does not check whether the new name is in use,
// so the caller has to: two blocks of one name would leave the later one out of FindBlock's reach.
void ReplaceName(FlexGrid &store, const QString &oldName, const QString &newName, const QString &description)
{
    const int start = FindBlock(store, oldName);
    if (start == 0)
        return;
    // All rows of the block must change together, or a later DeleteScenario would remove only part
    // of it and shift every block after it out of step. The description sits in the first row
    // alone.
    for (int r = start; r < start + BlockRows; ++r)
        store.setTextMatrix(r, ColName, newName);
    store.setTextMatrix(start, ColDescription, description);
}

void ClearStore(FlexGrid &store)
{
    store.Clear();
    // One row has to remain for the header, so that the next SaveScenario starts its block at row
    // 1, where FindBlock begins.
    store.setRows(1);
}

// Takes a snapshot of the study without changing it. The values come from its var, engine, calc
// and screen parts, and the result can go straight to SaveScenario.
ScenarioValues scenarioValuesOf(const tw::Study &s)
{
    const tw::ScreenState &sc = s.screen;
    const auto whole = [](double v) { return static_cast<int>(toWhole(v)); };
    const auto q = [](const std::string &text) { return QString::fromStdString(text); };
    ScenarioValues v;
    for (std::size_t k = 1; k <= 4; ++k) {
        LevelValues &l = v.levels[k];
        // The level names count from 0 while the other level arrays count from 1, hence k - 1 here
        // only.
        l.name = q(s.var.LevelNames[k - 1]);
        l.blocked = s.Blocked[k] ? 1 : 0;
        l.nt = s.engine.txtNT[k];
        l.nc = s.engine.txtNC[k];
        l.nb = s.engine.txtNB[k];
        l.icc = s.var.txtICC[k];
        l.mRange = s.var.txtMRange[k];
        l.tauSq = s.var.txtTauSq[k];
        l.dRange = s.var.txtDRange[k];
        l.omega = s.var.txtOmega[k];
        l.q = s.engine.txtQ[k];
        l.rsq = s.engine.txtRsq[k];
        l.model = s.engine.txtModel[k];
        l.costT = s.engine.txtCostT[k];
        l.costC = s.engine.txtCostC[k];
        l.costB = s.engine.txtCostB[k];
    }
    // Power is kept only when the calculation is marked valid, and is stored times 1000, so 0.8
    // becomes 800. Otherwise it stays unset and is saved as an empty cell. The cost below is asked
    // for in either case.
    if (s.calc.xValid == 1)
        v.power1000 = s.calc.txtPower * 1000.0;
    v.cost = tw::TotalCost(s.calc);
    v.numLevels = sc.txtLevels;
    v.dataType = s.engine.DataType;
    v.binaryType = s.engine.BinaryType;
    v.d = {s.var.txtd, sc.dDecimals};
    v.prev = {s.var.txtPrev, sc.prevDecimals};
    v.p2 = {s.var.txtP2, sc.p2Decimals};
    v.oddsRatio = {s.var.txtOR, sc.orDecimals};
    v.riskRatio = {s.var.txtRR, sc.rrDecimals};
    v.riskDifference = {s.var.txtRD, sc.rdDecimals};
    v.alpha = s.engine.txtAlpha;
    v.tails = s.engine.txtTails;
    v.powermode = sc.Powermode;
    v.costmode = sc.Costmode;
    // The block has a single cell for these decimals, so the entry of level 1 stands for all four
    // levels; the same goes for the other decimals taken at index 1.
    v.iccDecimals = s.var.IccDecimals[1];
    v.mRangeDecimals = s.var.MRangeDecimals[1];
    v.spanStep = whole(sc.SpanStep);
    v.tauSqDecimals = s.var.TauSqDecimals[1];
    v.dRangeDecimals = s.var.DRangeDecimals[1];
    v.omegaDecimals = s.var.OmegaDecimals[1];
    v.rsqDecimals = sc.rsqDecimals;
    for (std::size_t k = 1; k <= 4; ++k) {
        v.linkN[k] = sc.LinkN[k];
        v.linkCost[k] = sc.LinkCost[k];
        v.nStep[k] = whole(sc.NStep[k]);
        v.costStep[k] = whole(sc.CostStep[k]);
    }
    v.reqPowerPercent = sc.ReqPowerPercent;
    v.powerOption = s.engine.PowerOption;
    v.maxCost = sc.MaxCost;
    v.groupNames = {q(s.var.GroupNames[0]), q(s.var.GroupNames[1])};
    v.iccMetric = s.engine.IccMetric;
    v.tauSqMetric = s.engine.TauSqMetric;
    v.mean = {s.var.txtMean, s.var.MeanDecimals};
    v.meanStep = whole(sc.MeanStep);
    v.sd = {s.var.txtSD, sc.sdDecimals};
    v.sdStep = whole(sc.SDStep);
    v.scenarioNumber = sc.ScenarioNumber;
    v.dType = s.engine.DType;
    v.currencySymbol = q(sc.CurrencySymbol);
    v.currencyPosition = sc.CurrencyPosition;
    v.randomizedLevel = sc.RandomizedLevel;
    v.delta = s.var.txtDelta;
    v.font = sc.Font;
    v.paper = sc.Paper;
    v.countsViewMode = sc.CountsViewMode;
    v.countsDetail = sc.CountsDetail;
    v.optimalIterations = sc.OptimalIterations;
    v.allowLowCounts = sc.AllowLowCounts;
    v.showspans = sc.Showspans;
    v.showCosts = sc.ShowCosts;
    return v;
}

} // namespace tw::scenarios
