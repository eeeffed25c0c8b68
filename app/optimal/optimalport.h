// What the wizard and the MDES window read of the study and the main
// window, and what they may ask of it. The main window's side does every
// write; the two windows set none of its controls.
#pragma once

#include "host/satelliteport.h"
#include "engine/CalcFields.h"
#include "host/windowid.h"
#include "study/study.h"

#include <QString>
#include <array>

class SatelliteForm;

namespace tw::variance {
struct VarianceModel;
}

namespace tw {

class OptimalPort : public SatellitePort {
public:
    virtual ~OptimalPort() = default;

    // The study: the target power and the search settings, and the study
    // a computation reads as the main window stands.
    virtual const Study &study() = 0;
    virtual variance::VarianceModel &varianceModel() = 0;

    // Beside the design (the shared part of every port).
    virtual double NStep(int level) const = 0;
    virtual int PanelColour() const = 0;
    virtual const CalcFields &Calc() const = 0;
    // The caption of a level's name on the grid; false while not loaded.
    virtual bool LevelCaption(int level, QString &caption) const = 0;
    // The wizard's item of the main window's view menu is checked.
    virtual bool WizardViewChecked() const = 0;

    // The effect boxes the MDES search reads and the paste writes.
    enum class Effect { d, OR, RR, RD, P2 };
    virtual double EffectValue(Effect box) const = 0;
    virtual int EffectDecimals(Effect box) const = 0;
    virtual double Tails() const = 0;
    virtual double Prevalence() const = 0;

    // The main window's run flags.
    virtual bool OptimalRedisplay() const = 0;
    virtual int MdesRefresh() const = 0;
    virtual bool DataChanged() const = 0;
    virtual void SetOptimalRedisplay(bool on) = 0;
    virtual void SetMdesRefresh(int value) = 0;
    virtual void SetDataChanged(bool changed) = 0;
    virtual void SetBatchMode(bool on) = 0;
    virtual void SetResetFrames(bool on) = 0;
    virtual void SetCalc(const CalcFields &calc) = 0;
    // The wizard's own choices of a lower level, whose home is the study.
    virtual void SetOptimalManual(int level, bool manual) = 0;
    virtual void SetOptimalNumReps(int level, double count) = 0;

    // Apply the counts found, level k at element k - 1, for the levels in use.
    virtual void ApplyCounts(const std::array<double, 4> &nt, const std::array<double, 4> &nc,
                             const std::array<double, 4> &nb) = 0;
    // Paste an effect at three decimals into its box.
    virtual void PasteEffect(Effect box, double value) = 0;
    // The wizard's frame (set 2) round the named cells, or taken down.
    virtual void Highlight(int colour, const QString &first, int firstLevel, const QString &last,
                           int lastLevel) = 0;
    virtual void RemoveHighlight(int colour) = 0;

    // What the other windows are asked to do.
    virtual void ComputeES(int redisplay) = 0;
    virtual void GuideTips() = 0;
    virtual void ToolClick(const QString &tool) = 0;
    virtual bool &editBusy() = 0;

    // The title of the main window's message boxes.
    virtual QString appTitle() const = 0;
};

} // namespace tw
