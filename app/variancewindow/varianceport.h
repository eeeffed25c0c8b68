// What the variance windows read of the study and the main window, and what
// they may ask of it. The main window's side does every write; the variance
// windows set none of its controls and none of its state themselves.
#pragma once

#include "host/satelliteport.h"
#include "host/windowid.h"
#include "host/windowspins.h"
#include "study/study.h"

#include <QString>
#include <array>

class QWidget;
class SatelliteForm;

namespace tw {
class CommandBar;
namespace design {
class DeferredAction;
}
namespace variance {
struct EsResult;
}

class VariancePort : public SatellitePort {
public:
    virtual ~VariancePort() = default;

    // The study a variance step works on (inside a refresh the one the
    // refresh read), and everything a computation reads as the main window
    // stands.
    virtual Study &CurrentStudy() = 0;
    // The held study as it stands: the variance model and what the last
    // refresh's steps wrote.
    virtual Study &study() = 0;

    // The design and the settings as the main window holds them.
    virtual double SpanStep() const = 0;
    virtual double MaxSpan() const = 0;
    virtual bool BatchMode() const = 0;
    virtual int PanelColour(int index) const = 0; // 0 cells Ok, 1 a low cell
    virtual int CellCountsLow() const = 0; // of the study's last computation
    virtual int CountsDetail() const = 0;
    // The display mode (1 off, 2 automatic, 3 on) of frmDisplayICC,
    // frmDisplayTauSq or frmCounts.
    virtual int ViewMode(WindowId window) const = 0;
    // What the last layout of the grid decided for the windows' spin buttons.
    virtual const design::IccWindowSpins &IccSpins() const = 0;
    virtual const design::TauWindowSpins &TauSpins() const = 0;

    // What the variance windows set of the main window's state.
    virtual void SetViewMode(WindowId window, int mode) = 0;
    virtual void SetCountsDetail(int detail) = 0;
    virtual void SetSpanStep(double step) = 0;
    virtual void SetMaxSpan(double span) = 0;
    virtual void SetIccWindowBaseHeight(int twips) = 0;
    virtual void SetTauWindowBaseHeight(int twips) = 0;
    virtual void SetRiskRangeMode(int mode) = 0;

    // The main window's entries the variance steps read and write: the
    // level entries by level 0..4, the others with no level.
    enum class Box { ICC, MRange, TauSq, DRange, Omega, SD, Mean, OR, RD };
    virtual bool BoxLoaded(Box box, int level) const = 0;
    virtual double BoxValue(Box box, int level = -1) const = 0;
    virtual int BoxDecimals(Box box, int level = -1) const = 0;
    virtual void SetBoxValue(Box box, int level, double value) = 0;
    virtual void SetBoxDecimals(Box box, int level, int decimals) = 0;
    // Rounded to its decimals (the refresh it asks for waits for an open
    // layout group), and one press of the stepping rule.
    virtual void SETDECS(Box box, int level, int decimals) = 0;
    virtual void Spin(int direction, Box box, int level, double xMin, bool minOk, double xMax, bool maxOk,
                      int mfac) = 0;
    // An effect-size pass's results into the main window's hidden fields and
    // its effect-size panels.
    virtual void ShowEffectSize(const variance::EsResult &r) = 0;

    // The tools of the main window's bar, by band and name; a missing tool
    // reads unchecked and takes no change.
    virtual bool MainToolChecked(const QString &band, const QString &tool) const = 0;
    virtual void SetMainToolChecked(const QString &band, const QString &tool, bool checked) = 0;
    virtual void SetMainToolShown(const QString &band, const QString &tool, bool shown) = 0;
    virtual void SetMainToolCaption(const QString &band, const QString &tool, const QString &caption) = 0;
    // The marks of an option group set in a window's own bar, then copied to
    // the main window's bar.
    virtual void MarkOptionGroup(CommandBar &bar, const QString &tool) = 0;
    virtual void CopyMarksToMainBar(CommandBar &from, const QString &band, const QString &tool) = 0;

    // The main window, as the parent of the work sheets and the source of
    // the windows' font and colours.
    virtual QWidget *mainWindow() = 0;
    // The refresh, and the layout's one refresh for a window that lays out
    // inside a group.
    virtual design::DeferredAction &LayoutRefresh() = 0;
    // Whether an edit, a command or a search runs; spinners refuse then.
    virtual bool editBusy() = 0;
    virtual void PopupBand(const QString &band) = 0;
    // The control-group mean's dialog, and a help document.
    virtual void EditMean() = 0;
    virtual void ShowdPDF(const QString &name) = 0;
};

} // namespace tw
