// The minimum-detectable-effect search: the smallest effect, counted from the
// null value in one direction, at which the design reaches the target power.
// It runs over an EffectTrial (one recomputation per trial value); the
// PlainEffectTrial below recomputes the way a refresh without redisplay does.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/variance/refresh.h"
#include "engine/CalcFields.h"
#include "engine/Compute.h"
#include "engine/DesignInputs.h"

namespace tw::optimal {

// Farthest |d| the search tries before it takes the target as out of reach.
inline constexpr double kMaxAbsD = 100.0;

class EffectTrial {
public:
  virtual ~EffectTrial() = default;
  // Puts the value into the run's effect box and recomputes.
  virtual void Set(double effect) = 0;
  virtual const CalcFields &Fields() const = 0;
  // Whether the treated group's implied ICCs sum below 1 at this odds ratio.
  virtual bool OkIccTreatment(double effect) const = 0;
  // The odds-ratio or risk-difference range end on the 0.001 grid.
  virtual std::optional<double> RangeEnd(int direction) const = 0;
  // The low-cell-count check at the effect last set.
  virtual bool CountProblem() = 0;
  // The treated group's event rate at the effect last set.
  virtual double TreatedRate() const = 0;
  // Whether, out from 1 either way, the power rises to one peak and then
  // falls, the treated ICCs' sum turns once, and a value between two valid
  // ones is valid: the odds-ratio search may then settle its answer.
  virtual bool OddsRatioTurnsOnce() const { return false; }
};

// The design as the main window holds it, recomputed through the variance
// steps and the engine for every trial effect.
class PlainEffectTrial : public EffectTrial {
public:
  PlainEffectTrial(const variance::VarianceInputs &vin, const variance::VarianceModel &model,
                   const DesignInputs &din, const CalcFields &cf);
  void Set(double effect) override;
  const CalcFields &Fields() const override { return m_cf; }
  bool OkIccTreatment(double effect) const override;
  std::optional<double> RangeEnd(int direction) const override;
  bool CountProblem() override;
  double TreatedRate() const override { return m_din.txtEvent2; }
  // The engine's power and checks (see the odds-ratio search).
  bool OddsRatioTurnsOnce() const override { return true; }
  long trials = 0;

private:
  void Put(variance::VarianceInputs &vin, double effect) const;
  variance::VarianceInputs m_vin;
  variance::VarianceModel m_base, m_model;
  DesignInputs m_din;
  CalcFields m_cf;
  ComputeOptions m_options;
};

// +1 or -1 from the effect entered; 0 leaves the choice to the caller.
int SetDefaultDirection(int dataType, int binaryType, double d, double oddsRatio, double riskDifference,
                        int direction);

struct MdesRequest {
  int DataType = 1;
  int BinaryType = 1;
  double userValue = 0; // the effect box of the run as the user left it
  double txtd = 0, txtOR = 1, txtRD = 0; // for the default direction
  int which = 1;        // 0 the opposite direction
  double ReqPower = 0.8;
  double tails = 2;
};

struct MdesOutcome {
  enum class Kind { Reached, Missed, Invalid, OneTailed, Unsupported };
  Kind kind = Kind::Invalid;
  int direction = 1;
  double effect = 0; // what MDES receives (Reached and Missed)
  double power = 0;
  double treatedRate = 0;
  bool rangeLimited = false;
  bool countProblem = false;
  bool scanProblem = false; // an odds-ratio scan met an invalid trial
};

MdesOutcome FindMDES(EffectTrial &t, const MdesRequest &request);

struct MdesLines {
  std::string line0, line1;
  bool problemColour = false; // 192 instead of PanelColors(0)
  std::optional<bool> pasteVisible; // unset: as it was
};

// The status lines of a finished search. groupNames: treated, control.
MdesLines MdesStatus(const MdesOutcome &o, int dataType, int binaryType, int dType,
                     const std::array<std::string, 2> &groupNames, double txtPrev);
// The title line for a target power.
std::string MdesTitle(double reqPower);

} // namespace tw::optimal
