// The reports' port over the main window: the report options read and set in
// its state, its window requests, and the variance windows' texts asked of
// the satellites.
#include "reports/reportsport.h"

#include "port_over_host.h"
#include "host/satellites.h"

#include <memory>

namespace tw {
namespace {

class MainWindowReportsPort final : public PortOverHost<reports::ReportsPort> {
public:
    explicit MainWindowReportsPort(Host &host) : PortOverHost(host) {}
    bool DesignValid() const override { return host.study().calc.xValid != 0; }
    int Paper() const override { return st().Paper; }
    int Font() const override { return st().Font; }
    int ShowCosts() const override { return st().ShowCosts; }
    int IncludeSpans() const override { return st().IncludeSpans; }
    int Showspans() const override { return st().Showspans; }

    void SetPaper(int paper) override { host.state().Paper = paper; }
    void SetFont(int font) override { host.state().Font = font; }
    void SetShowCosts(int show) override { host.state().ShowCosts = show; }
    void SetIncludeSpans(int include) override { host.state().IncludeSpans = include; }
    void SetShowspans(int show) override { host.state().Showspans = show; }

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

std::unique_ptr<reports::ReportsPort> MakeReportsPort(Host &host)
{
    return std::make_unique<MainWindowReportsPort>(host);
}

} // namespace tw
