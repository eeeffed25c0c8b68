// The scenario list with a thousand scenarios: how long an Add keeps the
// window from its messages; and opening a project of the most blocks a file
// may hold, through the program's own Open.
#include "composition/composition.h"
#include "composition/windows.h"
#include "forms/fonts.h"
#include "mainwindow/design.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenarioblock.h"
#include "scenarios/scenarioforms.h"
#include "scenarios/scenarios.h"
#include "ui/scriptedui.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace tw;
using namespace tw::scenarios;

namespace {

// The main window as the program starts it, the start wizard cancelled.
struct Started {
    ScriptedUi script;
    ScopedUi guard{script};
    Study study;
    std::unique_ptr<Design> d = [this] {
        auto d = std::make_unique<Design>(study);
        tw::ComposeWindows(study, *d);
        return d;
    }();
    Started()
    {
        d->EndProgram = [] {};
        script.queueModalResult(QStringLiteral("frmStart"), 0);
        d->Form_Load();
    }
    Scenarios &scenarios() { return *windows(*d).scenarios; }
    frmScenarios &list() { return *d->FormAs<frmScenarios>(tw::WindowId::frmScenarios); }
};

// The longest stretch the thread spends between two waits for messages:
// what the user meets as a window that does not answer.
class BusyStretch {
public:
    BusyStretch()
    {
        auto *e = QAbstractEventDispatcher::instance();
        m_block = QObject::connect(e, &QAbstractEventDispatcher::aboutToBlock, [this] { stop(); });
        m_awake = QObject::connect(e, &QAbstractEventDispatcher::awake, [this] { m_timer.start(); });
        m_timer.start();
    }
    ~BusyStretch()
    {
        QObject::disconnect(m_block);
        QObject::disconnect(m_awake);
    }
    double finish()
    {
        stop();
        return m_longest;
    }

private:
    void stop()
    {
        if (m_timer.isValid())
            m_longest = std::max(m_longest, m_timer.nsecsElapsed() / 1e6);
        m_timer.invalidate();
    }
    QElapsedTimer m_timer;
    double m_longest = 0;
    QMetaObject::Connection m_block, m_awake;
};

// A project of `scenarios` scenarios and the working block, as Save writes it.
QByteArray ProjectOf(Started &s, int scenarios)
{
    for (int i = 1; i <= scenarios; ++i)
        s.scenarios().SaveScenario(QStringLiteral("Scenario %1").arg(i, 4, 10, QLatin1Char('0')), QString());
    const QByteArray text = s.scenarios().ProjectText();
    s.d->vsFile = FlexGrid(1, StoreCols);
    return text;
}

QString WriteProject(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.Tallwick"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    return path;
}

void BM_ScenarioAddTo1000(benchmark::State &state)
{
    Started s;
    QTemporaryDir dir;
    // The store and the list of a thousand scenarios, as Open leaves them.
    if (!s.scenarios().OpenFile(WriteProject(dir, ProjectOf(s, 1000)))) {
        state.SkipWithError("the file was refused");
        return;
    }
    QPushButton *add = s.list().cmdScenarios(0);
    double longest = 0, whole = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        BusyStretch busy;
        add->click();
        const double stretch = busy.finish();
        whole = std::max(whole, t.nsecsElapsed() / 1e6);
        longest = std::max(longest, stretch);
        state.SetIterationTime(stretch / 1e3);
        // Back to a thousand.
        const int last = s.list().listRows();
        s.scenarios().DeleteScenario(s.list().cell(last, 1));
        s.list().vsNames->removeRow(last - 1);
    }
    state.counters["scenarios"] = s.list().listRows() + 1;
    state.counters["longest_busy_ms"] = longest;
    state.counters["with_flood_bar_ms"] = whole;
}

// A valid file of 2,000 blocks: 1,999 scenarios and the working block.
void BM_OpenProjectOf2000Blocks(benchmark::State &state)
{
    Started s;
    QTemporaryDir dir;
    const QString path = WriteProject(dir, ProjectOf(s, MaxProjectBlocks - 1));
    for (auto _ : state)
        if (!s.scenarios().OpenFile(path))
            state.SkipWithError("the file was refused");
    state.counters["blocks"] = BlockCount(s.d->vsFile) + 1;
}

} // namespace

BENCHMARK(BM_ScenarioAddTo1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_OpenProjectOf2000Blocks)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tallwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallwick"));
    InstallProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
