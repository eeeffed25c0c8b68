// A started main window with scripted modal answers.
#pragma once

#include "mainwindow/design.h"
#include "mainwindow/satellite.h"
#include "ui/scriptedui.h"

#include <gtest/gtest.h>
#include <memory>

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
        d = std::make_unique<Design>();
        d->EndProgram = [this] { ++ended; };
        d->CommandLine = commandLine;
        if (expectWizard)
            script.queueModalResult(QStringLiteral("frmStart"), 0);
        d->Form_Load();
    }
};
