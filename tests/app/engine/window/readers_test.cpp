// What each subsystem takes from the screen, on the real main window for a
// table of designs: the texts under readers/ were captured from the readers
// the subsystems had before the main window read one study, so every
// projection of the study must give what those readers gave.
#include "computefixture.h"
#include "optimal/windowfixture.h"

#include "mainwindow/model/design_layout_model.h"
#include "mainwindow/model/design_outcome.h"

#include "composition/windows.h"
#include "guide/guide.h"
#include "guide/model/guide_design.h"
#include "composition/windows.h"
#include "reports/reports.h"
#include "scenarios/model/scenarioblock.h"
#include "scenarios/scenariowindow.h"
#include "variancewindow/varianceforms.h"
#include "variancewindow/varianceparts.h"

#include <QFile>
#include <QDir>
#include <cstdio>
#include <sstream>

namespace {

// Fills one main window with a row of the fixture table at a time, turns what the subsystems take
// from it into text, and compares that text with a stored capture. ReadersTest::readAll reads the
// study, passes its projections through the dump overloads, and collects their lines in one Dump.
// golden loads the expected text and keep saves the actual one when they differ. The comparison is
// on whole texts, so section names, labels, their order and the number format are all part of the
// stored captures: changing one of them here means capturing again.
struct Fixture {
    const char *name;
    const char *outcome; // nullptr: the means default
    int levels, at;
};

// Every outcome kind, every number of levels, nested, randomised and blocked
// levels; "startup" is the window as it opens.
const Fixture kFixtures[] = {
    {"startup", nullptr, 0, 0},
    {"means_w_2_2", "Mean difference W", 2, 2},
    {"means_t_3_2", "Mean difference T", 3, 2},
    {"means_4_1", nullptr, 4, 1},
    {"odds_3_3", "Odds ratio", 3, 3},
    {"riskdiff_4_3", "Risk difference", 4, 3},
};

// Collects lines of the form name = value in the order of the calls. Numbers stand bare and texts
// in quotes, so an empty text still shows as "" and the text "5" differs from the number 5.
class Dump {
public:
    void section(const char *name) { m_out << '[' << name << "]\n"; }
    void put(const char *name, double v)
    {
        // Long enough for the longest result: sign, 17 digits, point and a three-digit exponent
        // come to 24 characters.
        char buf[64];
        // Seventeen significant digits tell any two different doubles apart, so a change in the
        // last bit shows. The price is that 0.1 prints as 0.10000000000000001. Integers and flags
        // come through here as well and print plainly, as 2 or 1.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        m_out << name << " = " << buf << '\n';
    }
    void put(const char *name, const std::string &v) { m_out << name << " = \"" << v << "\"\n"; }
    void put(const char *name, const QString &v) { put(name, v.toStdString()); }
    template <typename Array>
    void array(const char *name, const Array &a)
    {
        // Takes in the whole array from index 0, including entries for levels the design does not
        // use, so a stray value there shows too. The element type picks the put overload, which
        // lets the same loop write numbers and names; an element comes out as txtNT[2] = 20.
        for (size_t k = 0; k < a.size(); ++k)
            put((std::string(name) + '[' + std::to_string(k) + ']').c_str(), a[k]);
    }
    std::string text() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

// The argument's type selects the overload, so a new projection needs its own dump and a call in
// readAll.
void dump(Dump &o, const tw::DesignInputs &in)
{
    o.section("DesignInputs");
    // The comma operator runs its operands from left to right, so the lines keep this order in the
    // text.
    o.put("NumLevels", in.NumLevels), o.put("RandomizedAt", in.RandomizedAt), o.put("DataType", in.DataType);
    o.put("DType", in.DType), o.put("BinaryType", in.BinaryType), o.put("PowerOption", in.PowerOption);
    o.put("IccMetric", in.IccMetric), o.put("TauSqMetric", in.TauSqMetric);
    o.put("txtAlpha", in.txtAlpha), o.put("txtTails", in.txtTails);
    o.array("txtNT", in.txtNT), o.array("txtNC", in.txtNC), o.array("txtNB", in.txtNB);
    o.array("txtICC", in.txtICC), o.array("txtTauSq", in.txtTauSq), o.array("txtRsq", in.txtRsq);
    o.array("txtQ", in.txtQ), o.array("txtModel", in.txtModel), o.array("txtPop", in.txtPop);
    o.array("txtCostT", in.txtCostT), o.array("txtCostC", in.txtCostC), o.array("txtCostB", in.txtCostB);
    o.array("LogitVar", in.LogitVar);
    o.put("txtd", in.txtd), o.put("txtPrev", in.txtPrev), o.put("txtEvent2", in.txtEvent2);
    o.put("ComputedOR", in.ComputedOR), o.put("ValidES", in.ValidES), o.put("ValidICC", in.ValidICC);
    o.put("ValidTauSq", in.ValidTauSq);
}

// Several labels here, NumLevels and txtICC among them, also occur in DesignInputs; the section
// heading is what tells them apart in a comparison.
void dump(Dump &o, const tw::variance::VarianceInputs &in)
{
    o.section("VarianceInputs");
    o.put("NumLevels", in.NumLevels), o.put("RandomizedAt", in.RandomizedAt), o.put("DataType", in.DataType);
    o.put("DType", in.DType), o.put("BinaryType", in.BinaryType), o.put("IccMetric", in.IccMetric);
    o.put("TauSqMetric", in.TauSqMetric), o.put("RiskRangeMode", in.RiskRangeMode);
    o.array("LevelNames", in.LevelNames), o.array("GroupNames", in.GroupNames);
    o.array("txtICC", in.txtICC), o.array("txtMRange", in.txtMRange), o.array("txtTauSq", in.txtTauSq);
    o.array("txtDRange", in.txtDRange), o.array("txtOmega", in.txtOmega);
    o.array("IccDecimals", in.IccDecimals), o.array("MRangeDecimals", in.MRangeDecimals);
    o.array("TauSqDecimals", in.TauSqDecimals), o.array("DRangeDecimals", in.DRangeDecimals);
    o.array("OmegaDecimals", in.OmegaDecimals);
    o.put("txtSD", in.txtSD), o.put("txtMean", in.txtMean), o.put("MeanDecimals", in.MeanDecimals);
    o.put("txtPrev", in.txtPrev), o.put("txtd", in.txtd), o.put("txtOR", in.txtOR), o.put("txtRR", in.txtRR);
    o.put("txtRD", in.txtRD), o.put("txtP2", in.txtP2), o.put("CurrFmt", in.CurrFmt);
    o.put("txtDelta", in.txtDelta), o.put("BatchMode", in.BatchMode);
    o.put("IccWindowBaseHeight", in.IccWindowBaseHeight), o.put("TauWindowBaseHeight", in.TauWindowBaseHeight);
}

void dump(Dump &o, const tw::design::ClearableInputs &in)
{
    o.section("design::VarianceInputs"); // the section name the stored dumps carry
    o.put("d", in.d), o.put("rd", in.rd), o.put("oddsRatio", in.oddsRatio), o.put("prev", in.prev);
    o.array("icc", in.icc), o.array("mRange", in.mRange), o.array("tauSq", in.tauSq), o.array("dRange", in.dRange);
    o.array("omega", in.omega), o.array("q", in.q), o.array("rsq", in.rsq);
}

void dump(Dump &o, const tw::design::Settings &in)
{
    o.section("design::Settings");
    o.put("numLevels", in.numLevels), o.array("blocked", in.blocked), o.put("dataType", in.dataType);
    o.put("dType", in.dType), o.put("binaryType", in.binaryType), o.put("iccMetric", in.iccMetric);
    o.put("tauSqMetric", in.tauSqMetric), o.put("tauViewMode", in.tauViewMode);
}

// The whole screen as a scenario block keeps it, cell by cell.
void dump(Dump &o, const tw::scenarios::ScenarioValues &v)
{
    o.section("ScenarioValues");
    // Starts with row 0 alone. The loop below begins at row 1, so it dumps what SaveScenario puts
    // beneath.
    tw::FlexGrid store(1, tw::scenarios::StoreCols);
    // A fixed name and an empty text keep these two arguments the same from run to run, so they
    // cannot cause a difference.
    tw::scenarios::SaveScenario(store, QStringLiteral("capture"), QString(), v);
    // Empty cells are left out and the others carry their row and column. A cell that becomes
    // empty is therefore a missing line, and a value that moves shows under new coordinates.
    for (int r = 1; r < store.Rows(); ++r)
        for (int c = 0; c < store.Cols(); ++c)
            if (!store.TextMatrix(r, c).isEmpty())
                o.put(("cell(" + std::to_string(r) + "," + std::to_string(c) + ")").c_str(),
                      store.TextMatrix(r, c).toStdString());
}

// The guide's and the report's inputs; their work-sheet and money texts are
// functions of the window and stay out.
void dump(Dump &o, const tw::guide::GuideDesign &g)
{
    o.section("GuideDesign");
    o.put("numLevels", g.numLevels), o.put("randomizedAt", g.randomizedAt), o.put("dataType", g.dataType);
    o.put("dType", g.dType), o.put("binaryType", g.binaryType), o.put("iccMetric", g.iccMetric);
    o.put("tauSqMetric", g.tauSqMetric), o.put("iccViewMode", g.iccViewMode);
    o.array("levelNames", g.levelNames), o.array("groupNames", g.groupNames);
    // The level index goes into the label, so the treated count of index 2 is levels[2].nt.
    for (size_t k = 0; k < g.levels.size(); ++k) {
        const tw::guide::LevelValues &l = g.levels[k];
        const std::string at = "levels[" + std::to_string(k) + "].";
        // The first pair is spelled out because it fixes the type of the list; the bare braces
        // after it are converted to that type.
        for (auto [name, v] : {std::pair{"nt", l.nt}, {"nc", l.nc}, {"nb", l.nb}, {"model", l.model}, {"q", l.q},
                               {"rsq", l.rsq}, {"costT", l.costT}, {"costC", l.costC}, {"costB", l.costB}})
            o.put((at + name).c_str(), v);
    }
    o.put("currentD", g.currentD), o.put("pnld", g.pnld), o.put("pnlPrev", g.pnlPrev);
    o.put("SSPanel10", g.SSPanel10), o.put("pnlOR", g.pnlOR), o.put("pnlRD", g.pnlRD);
    o.put("alpha", g.alpha), o.put("tails", g.tails), o.put("mean", g.mean), o.put("meanDecimals", g.meanDecimals);
    o.put("reqPower", g.reqPower), o.put("validICC", g.validICC), o.put("validTauSq", g.validTauSq);
    o.put("optimalToolChecked", g.optimalToolChecked), o.put("optimalToolCaption", g.optimalToolCaption);
    o.put("optimalComputeOrResetVisible", g.optimalComputeOrResetVisible);
    o.put("optimalStatus", g.optimalStatus), o.put("mdesToolChecked", g.mdesToolChecked);
    o.put("mdesToolCaption", g.mdesToolCaption), o.put("mdesStatus", g.mdesStatus);
}

void dump(Dump &o, const tw::reports::ReportInputs &in)
{
    o.section("ReportInputs");
    o.put("NumLevels", in.NumLevels), o.put("DataType", in.DataType), o.put("DType", in.DType);
    o.put("BinaryType", in.BinaryType), o.put("IncludeSpans", in.IncludeSpans), o.put("ShowCosts", in.ShowCosts);
    o.put("HasBlocking", in.HasBlocking), o.put("BlockedCase", in.BlockedCase);
    o.put("FirstBlockedLevel", in.FirstBlockedLevel);
    for (size_t k = 0; k < in.level.size(); ++k) {
        const tw::reports::LevelInputs &l = in.level[k];
        const std::string at = "level[" + std::to_string(k) + "].";
        // Texts and numbers need separate loops, since the pairs of one list share a single type.
        for (auto [name, v] : {std::pair{"name", l.name}, {"role", l.role}, {"QText", l.QText}, {"pnlQ", l.pnlQ},
                               {"pnlRsq", l.pnlRsq}, {"pnlModel", l.pnlModel}})
            o.put((at + name).c_str(), v);
        // The cast makes this a list of doubles. Without it the list would take the type of
        // blockedCheck, and with an integer there a value such as an ICC of 0.05 would be cut to
        // 0.
        for (auto [name, v] : {std::pair{"blockedCheck", double(l.blockedCheck)}, {"NT", l.NT}, {"NC", l.NC},
                               {"NB", l.NB}, {"Model", l.Model}, {"Q", l.Q}, {"Rsq", l.Rsq}, {"ICC", l.ICC},
                               {"CostT", l.CostT}, {"CostC", l.CostC}, {"CostB", l.CostB}})
            o.put((at + name).c_str(), v);
    }
    o.array("groups", in.groups);
    o.put("alpha", in.alpha), o.put("tails", in.tails), o.put("power", in.power), o.put("cost", in.cost);
    o.put("costProblem", in.costProblem), o.put("dW", in.dW), o.put("dT", in.dT), o.put("sdW", in.sdW);
    o.put("sdT", in.sdT), o.put("OR", in.OR), o.put("RD", in.RD), o.put("esDecimals", in.esDecimals);
    o.put("prevCaption", in.prevCaption), o.put("treatedRateCaption", in.treatedRateCaption);
    o.put("rdCaption", in.rdCaption), o.put("ICCFormat", in.ICCFormat);
    o.put("currencySymbol", in.currencySymbol), o.put("currencyPosition", in.currencyPosition);
    o.put("groupSeparator", in.groupSeparator);
    o.array("pnlN", in.pnlN), o.array("pnlRate", in.pnlRate), o.array("pnlMean", in.pnlMean);
    o.array("pnlPctBad", in.pnlPctBad), o.array("LowCountCells", in.LowCountCells);
}

// Gives the stored text of a fixture. When the file cannot be opened it returns a note with the
// path, which matches no dump, so the test fails and says what it looked for.
std::string golden(const char *name)
{
    // TW_READERS_DIR has to be a string literal, because it is joined to the rest of the path at
    // compile time.
    QFile f(QStringLiteral(TW_READERS_DIR "/%1.txt").arg(QString::fromLatin1(name)));
    // Opened without the Text flag, so the bytes are compared as stored. The dump ends its lines
    // with a plain newline; a capture with carriage returns would differ on every line.
    if (!f.open(QIODevice::ReadOnly))
        return "(no capture " + f.fileName().toStdString() + ")";
    return f.readAll().toStdString();
}

// Written beside the test on a mismatch, to compare with the capture.
void keep(const char *name, const std::string &text)
{
    // Relative to the directory the test runs in. mkpath also succeeds when the directory is
    // already there.
    QDir().mkpath(QStringLiteral("readers_actual"));
    QFile f(QStringLiteral("readers_actual/%1.txt").arg(QString::fromLatin1(name)));
    // Truncate drops the rest of a longer text from an earlier run. A failure to open is passed
    // over, since the comparison in the test reports the mismatch anyway.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.data(), static_cast<qint64>(text.size()));
}

class ReadersTest : public ComputeTest {
protected:
    // The order of the calls is the order of the sections in the captures.
    std::string readAll()
    {
        Dump o;
        // One read serves the engine, variance, clearable, settings, scenario and report sections,
        // so they describe the same moment.
        const tw::Study s = d->ReadStudy();
        dump(o, s.engine);
        dump(o, s.var);
        dump(o, tw::design::clearableInputsOf(s));
        dump(o, tw::design::settingsOf(s));
        dump(o, tw::scenarios::scenarioValuesOf(s));
        // The guide is asked through its own window and gets no study from here, so nothing may
        // change the design between the read above and this call.
        dump(o, tw::windows(*d).guide->guideDesign());
        // The report takes the study from above together with texts read from the variance
        // windows.
        dump(o, tw::reports::ReadReportInputs(s, tw::windows(*d).reports->ReadVarianceTexts()));
        return o.text();
    }
};

TEST_F(ReadersTest, EveryProjectionGivesWhatItsReaderGave)
{
    // The rows share one window and run in table order. The start-up row has to stay first,
    // because the later ones fill in a design and the window would no longer be as it opened.
    for (const Fixture &f : kFixtures) {
        SCOPED_TRACE(f.name);
        // A levels value of 0 leaves the window untouched. The row means_t_3_2 fills a design with
        // 3 and 2 and the outcome "Mean difference T", and is then compared with means_t_3_2.txt.
        if (f.levels)
            FillWorkingDesign(*d, f.levels, f.at, f.outcome);
        const std::string text = readAll();
        const std::string expected = golden(f.name);
        // The actual text is saved before the check reports the difference. EXPECT_EQ lets the
        // loop go on, so one run shows the mismatches of all the rows, named by the trace.
        if (text != expected)
            keep(f.name, text);
        EXPECT_EQ(text, expected);
    }
    EXPECT_TRUE(script.allConsumed());
}

} // namespace
