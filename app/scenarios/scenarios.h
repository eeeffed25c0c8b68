// The scenarios and project files: the scenario store on the main window,
// the list window and its name dialog, the names dialogs, saving and opening
// project files, the recent files and the window caption. It reaches the
// main window through its port alone.
#pragma once

#include "scenarios/model/fileaccess.h"
#include "scenarios/scenariosport.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tw::scenarios {

class Scenarios {
public:
    explicit Scenarios(std::unique_ptr<ScenariosPort> port);
    ScenariosPort &port() const { return *m_port; }

    void ScenariosSetup();
    // Whether New, Open and Exit ask first: the data are marked changed, or
    // what Save would write differs from the text last saved, opened or
    // started with. Derived, so that no command can change the project
    // unmarked.
    bool ProjectChanged();
    // What Save would write now.
    QByteArray ProjectText();
    // Takes what Save would write now as the text the project holds on disk.
    void TakeSavedText();
    QByteArray SavedProjectText;
    // What the file StampedFile held when it was last opened or saved here:
    // Save asks before it replaces what another program wrote since.
    QString StampedFile;
    std::optional<FileStamp> Stamp;
    void GetFiles();
    bool OpenFile(const QString &name);
    void SetCaption();
    void EditLevelNames();
    // The store's blocks, the list window, saving and the recent files.
    void SaveScenario(const QString &name, const QString &description);
    void DeleteScenario(const QString &name);
    // False, with nothing changed, when no block bears the name.
    bool RestoreScenario(const QString &name);
    void ScenariosAdd();
    void ScenariosRestore();
    void ScenariosDelete();
    void ScenariosEdit();
    void ShowProgress(int row, int direction);
    void ReplaceName(const QString &oldName, const QString &newName, const QString &description);
    // With `chosen`, what the name held when the user chose it.
    bool SaveFlexFile(const QString &path, const std::optional<FileStamp> &chosen = std::nullopt);
    void FileSave(int index, bool &success);
    void SaveFiles();
    void SetFlex();
    void ApplyGroupNames();
    // Each open names dialog with unapplied edits asks its question, as its
    // close box would; false when one of them stays open.
    bool SettleNameEdits();
    int ScenarioRow = 0;
    int ScenarioNameDirty = 0;   // -1 while the name dialog holds unapplied edits
    bool RecentFilesRead = false; // GetFiles ran in this run

    // What the main window asks of the windows of this folder.
    // Start-up puts the list window's button panel at its corner.
    void PlaceScenariosPanel();
    // Presses a button of the list window as the user would, so that its own
    // handler runs.
    void PressScenarios(int index);
    // What the level-names dialog's box of a level holds.
    QString LevelNameBox(int level);
    // The group-names dialog's boxes filled from the group names.
    void FillGroupNames();

private:
    std::unique_ptr<ScenariosPort> m_port;
    ScenariosPort &p; // *m_port

};

} // namespace tw::scenarios
