// A started main window with scripted modal answers.
#pragma once

#include "composition/composition.h"
#include "mainwindow/design.h"
#include "mainwindow/satellite.h"
#include "ui/scriptedui.h"

#include <gtest/gtest.h>
#include <memory>

// The study comes first, so it outlives the window made over it.
struct HeldStudy {
    tw::Study study;
};

// A main window composed as main() composes it: the study, the window over
// it, then the satellites.
class ComposedWindow : private HeldStudy, public Design {
public:
    ComposedWindow() : Design(HeldStudy::study) { tw::ComposeWindows(HeldStudy::study, *this); }
};

// A main window composed as main() composes it, not yet loaded.
inline std::unique_ptr<Design> ComposedDesign() { return std::make_unique<ComposedWindow>(); }

class DesignTest : public ::testing::Test {
protected:
    tw::ScriptedUi script;
    std::unique_ptr<tw::ScopedUi> guard;
    std::unique_ptr<Design> d;
    int ended = 0;

    void SetUp() override { guard = std::make_unique<tw::ScopedUi>(script); }
    void TearDown() override
    {
        d.reset();
        guard.reset();
    }
    // Creates and loads the window; the start wizard is answered with Cancel.
    void start(const QString &commandLine = {}, bool expectWizard = true)
    {
        d = ComposedDesign();
        d->EndProgram = [this] { ++ended; };
        d->CommandLine = commandLine;
        if (expectWizard)
            script.queueModalResult(QStringLiteral("frmStart"), 0);
        d->Form_Load();
    }
};
