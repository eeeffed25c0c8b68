// What the scenarios, the project files and the names dialogs read of the
// study and the main window, and what they may ask of it. The main window's
// side does every write; these windows set none of its controls and write
// none of its state themselves.
#pragma once

#include "host/satelliteport.h"
#include "engine/CalcFields.h"
#include "host/windowid.h"
#include "study/study.h"

#include <QString>
#include <array>
#include <optional>

class SatelliteForm;

namespace tw {
class FlexGrid;
namespace scenarios {
struct LevelValues;
}

class ScenariosPort : public SatellitePort {
public:
    virtual ~ScenariosPort() = default;

    // The study: its settings written through its own setters, and the
    // study a computation reads as the main window stands.
    virtual Study &study() = 0;

    // The project's scenario store and the recent-files list, which the
    // main window keeps.
    virtual FlexGrid &store() = 0;
    virtual FlexGrid &recentFiles() = 0;

    // Beside the design (the shared part of every port): the project.
    virtual void outcome(int &dataType, int &dType, int &binaryType) const = 0;
    virtual QString DesignTitle(int level) const = 0; // assignment level 1..4
    virtual std::array<QString, 4> LevelNames() const = 0;
    virtual std::array<QString, 2> GroupNames() const = 0;
    virtual const CalcFields &Calc() const = 0;
    virtual bool DataChanged() const = 0;
    virtual QString CurrentFile() const = 0;
    virtual int ScenarioNumber() const = 0;
    // The flag of unapplied edits of the level (0) or group (1) dialog.
    virtual int NamesDirty(int which) const = 0;
    // The window manager's state of a window.
    virtual int WindowState(WindowId window) const = 0;

    // The main window's state, written on its side.
    virtual void SetIccMetric(int metric) = 0;
    virtual void SetTauSqMetric(int metric) = 0;
    virtual void SetOutcome(int dataType, int dType, int binaryType) = 0;
    virtual void SetLevelName(int level, const QString &name) = 0;
    virtual void SetGroupNames(const std::array<QString, 2> &names) = 0;
    virtual void SetSpanStep(double step) = 0;
    virtual void SetMeanStep(double step) = 0;
    virtual void SetSDStep(double step) = 0;
    // A level's count and cost links and steps.
    virtual void SetLevelSteps(int level, bool linkN, double nStep, bool linkCost, double costStep) = 0;
    virtual void SetPowerOption(int option) = 0;
    virtual void SetScenarioNumber(int number) = 0;
    virtual void SetCurrency(const QString &symbol, int position) = 0;
    virtual void SetPrintSetup(int font, int paper) = 0;
    virtual void SetCountsViewMode(int mode) = 0;
    virtual void SetCountsDetail(int detail) = 0;
    virtual void SetSpansAndCosts(int showSpans, int includeSpans, int showCosts) = 0;
    virtual void SetDataChanged(bool changed) = 0;
    virtual void SetCurrentFile(const QString &path) = 0;
    virtual void SetTipFrame(int frame) = 0;
    virtual void SetNamesDirty(int which, int value) = 0;

    // A block's values put on the grid, box by box, as the main window
    // shows them.
    enum class Effect { d, Prev, P2, OR, RR, RD };
    enum class Column { ICC, MRange, TauSq, DRange, Omega, Rsq };
    virtual void ShowLevelCount(double levels) = 0;
    // The level's name caption, its blocking and its row of boxes.
    virtual void ShowLevelRow(int level, const scenarios::LevelValues &values) = 0;
    virtual void ShowEffect(Effect box, double value) = 0;
    virtual void ShowEffectDecimals(Effect box, int decimals) = 0;
    // Every level's box of a column at these decimals.
    virtual void ShowColumnDecimals(Column column, int decimals) = 0;
    virtual void ShowMean(double value, int decimals) = 0;
    virtual void ShowSD(double value, int decimals) = 0;
    virtual void ShowAlpha(double alpha) = 0;
    virtual void ShowTails(double tails) = 0;
    virtual void ShowMaxCost(double cost) = 0;
    // The count and cost spinners of each level shown where its link is off.
    virtual void ShowStepSpinners() = 0;

    // The command bar's tools: a tool by band and name (no band: the first
    // of that name); a missing tool is left alone.
    virtual void MarkTool(const QString &band, const QString &tool, bool checked) = 0;
    virtual std::optional<QString> ToolCaption(const QString &band, const QString &tool) const = 0;
    virtual void SetToolCaption(const QString &band, const QString &tool, const QString &caption) = 0;
    // A caption taken as it stands, with no access key.
    virtual void SetToolLiteralCaption(const QString &band, const QString &tool, const QString &caption) = 0;
    virtual void RecalcBarLayout() = 0;

    // The main window's own steps, as it runs them.
    virtual bool ApplyNumLevels() = 0;
    virtual void ApplyLevels() = 0;
    virtual void ApplyBlocked() = 0;
    virtual void Reset() = 0;
    virtual bool DoRandomize(int level) = 0;
    virtual void DisplayPowerMode(int mode) = 0;
    virtual void DisplayCostMode(int mode) = 0;
    virtual void AlphaApply() = 0;
    virtual void TailsApply() = 0;
    virtual void SetWindowTitle(const QString &title) = 0;
    // The folder of the files the program ships.
    virtual QString DataFolder() = 0;

    // What the other windows are asked to do.
    virtual void SetIccColumnDecimals(int decimals) = 0;
    virtual void SetDelta(double delta) = 0;
    virtual void SetupSchematics() = 0;
    virtual void WithdrawOptimalResults() = 0;
};

} // namespace tw
