// A full refresh without redisplay on a started main window: what every step
// of the minimum-effect search and of the graph sweep costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include "composition/composition.h"
#include "mainwindow/design.h"
#include "ui/scriptedui.h"

namespace {

// Benchmarks are registered before main runs, so they reach the window through this pointer, which
// main sets once the form has loaded.
Design *g_design = nullptr;

void BM_DoRefreshWithoutRedisplay(benchmark::State &state, int dataType)
{
    Design &d = *g_design;
    // Both captures share one window, so each sets its own inputs here, outside the timed loop.
    d.study().SetDataType(dataType);
    d.study().SetBinaryType(1);
    d.txtd->setValue(0.3);
    d.txtPrev->setValue(0.3);
    d.txtEvent2->setValue(0.4);
    // Agrees with the two risks above: (0.4 / 0.6) / (0.3 / 0.7) = 1.556, rounded to 1.56.
    d.ComputedOR->setValue(1.56);
    for (int k = 1; k <= 2; ++k) {
        d.txtCostT(k)->setValue(10.0 * k);
        d.txtCostC(k)->setValue(10.0 * k);
    }
    for (auto _ : state) {
        d.DoRefresh(0);
        benchmark::DoNotOptimize(d.study().calc.txtPower);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_DoRefreshWithoutRedisplay, Means, 1);
BENCHMARK_CAPTURE(BM_DoRefreshWithoutRedisplay, OddsRatio, 2);

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    tw::ScriptedUi script;
    tw::ScopedUi guard(script);
    script.queueModalResult(QStringLiteral("frmStart"), 0); // the start wizard: Cancel
    tw::Study study;
    Design design(study);
    tw::ComposeWindows(study, design);
    design.EndProgram = [] {};
    design.Form_Load();
    g_design = &design;

    // Initialize removes the flags it knows from argv, so whatever is left over ends the run with
    // 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_design = nullptr;
    return 0;
}
