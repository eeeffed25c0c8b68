// The reports' port over the main window: the report options read and set in
// its state, its window requests, and the variance windows' texts asked of
// the satellites.
#include "reports/reportsport.h"

#include "port_over_host.h"
#include "host/satellites.h"

#include <memory>

namespace tw {
namespace {

// Reads the report options from the study the main window shows and writes them back through that
// study's setters, so no copy is kept here that could fall behind. IncludeSpans is a field of the
// study itself, while paper, font, costs and Showspans sit in its screen part. Texts about
// variance and counts are fetched from the satellites at each call.
class MainWindowReportsPort final : public PortOverHost<reports::ReportsPort> {
public:
    explicit MainWindowReportsPort(Host &host) : PortOverHost(host) {}
    // xValid is a number used as a flag: any value but 0 counts as valid.
    bool DesignValid() const override { return home().calc.xValid != 0; }
    int Paper() const override { return home().screen.Paper; }
    int Font() const override { return home().screen.Font; }
    int ShowCosts() const override { return home().screen.ShowCosts; }
    int IncludeSpans() const override { return home().IncludeSpans; }
    int Showspans() const override { return home().screen.Showspans; }

    void SetPaper(int paper) override { home().SetPaper(paper); }
    void SetFont(int font) override { home().SetFont(font); }
    void SetShowCosts(int show) override { home().SetShowCosts(show); }
    void SetIncludeSpans(int include) override { home().SetIncludeSpans(include); }
    void SetShowspans(int show) override { home().SetShowspans(show); }

    QString VarianceInsertICC(int row, int col, bool addPoints) override
    {
        return host.satellites().varianceGetInsertICC(row, col, addPoints);
    }
    QString VarianceInsertTauSq(int row, int col) override { return host.satellites().varianceGetInsertTauSq(row, col); }
    QString CountsCaption(const QString &panel, int index) override
    {
        return host.satellites().varianceCountsCaption(panel, index);
    }

private:

};

} // namespace

// The caller owns the port; the port only refers to host, which must outlive it.
std::unique_ptr<reports::ReportsPort> MakeReportsPort(Host &host)
{
    return std::make_unique<MainWindowReportsPort>(host);
}

} // namespace tw
