// The interactive guide and the details window as the main window runs them:
// the study is read into the guide's model, the model decides, and the result
// is written onto the panels. It reaches the main window through its port.
#pragma once

#include "guideport.h"
#include "host/windowid.h"
#include "guide/model/guide_design.h"
#include "guide/model/guide_frames.h"

#include <QString>

#include <array>
#include <memory>

namespace tw {
class Guide {
public:
    explicit Guide(std::unique_ptr<GuidePort> port);
    GuidePort &port() { return *m_port; }

    void dotips(int change);
    void GetDetails(int col, int level, QString &title, QString &text, int force);
    void GetTip(int &currTip, int &change);
    // The details window refilled for the cell last explained, after a refresh.
    void RefreshDetails();
    // The guide's frame redrawn or its highlight hidden when its window changes.
    void GuideFormSynched(WindowId window, int newState);
    // The design, names, values and captions the guide and the details read.
    guide::GuideDesign guideDesign();
    void runGuideEffect(guide::Effect e);
    // The effect-size option of an outcome marked, loading the guide.
    void MarkGuideOutcome(int option);

    int TipStyle = 0;       // 1 text frame, 2 section page, during one drawing
    int TipFrameDrawn = -1; // the frame drawn last: a redraw of it is no move
    std::array<int, 12> TipSectionStart{0, 10, 15, 20, 26, 30, 59, 79, 89, 93, 301, 324};

private:
    std::unique_ptr<GuidePort> m_port;
};
} // namespace tw
