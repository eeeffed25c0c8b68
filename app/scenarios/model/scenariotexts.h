// The fixed texts of scenarios and project files, verbatim with their
// trailing blanks, filled by the one formatter.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace tw::scenarios {

enum class T {
    // Scenario list and its name dialog
    ListCaption, NoScenariosRestore, NoRowsEdit, NoRowsDelete, ClickRowRestore, ClickRowEdit, SelectRowsDelete,
    SeveralSelected, OkToDelete, TitleRestore, TitleEdit, TitleDelete, NameExists, NameDialogHeader,
    NameEmpty, NameReserved, ApplyNames, ApplyNamesTitle, AutomaticName, NoNameLeft, TitleAdd,
    AddNotSavable, RenameNotSavable, RenameRefused, DescriptionRefused, PasteTooLong,
    // Project files
    FileSaved, FileSavedTitle, FileNotSaved, FileNotSavedTitle, TemplateNotSaved, WouldNotOpen, FileNotOpened,
    FileNotOpenedTitle, CommandLineNotOpened, WizardNotOpened, WizardNotOpenedTitle, ChangedElsewhere,
    ChangedElsewhereTitle, MadeElsewhere, MadeElsewhereTitle, LinkTargetMissing, LinkTargetMissingTitle, DescriptionShortened, FileOpenedTitle,
    // Reasons a project file is refused
    EmptyFile, TooLarge, NotAProject, UnknownVersion, NotText, Truncated, NoCounts, WrongColumns, WrongRows,
    TooManyBlocks, RowCountDiffers, RowCellCount, BadEscape, BlockWithoutName, BlockTwoNames, NoWorkingBlock,
    SeveralWorkingBlocks, CellPlace, ScenarioLabel, CurrentScreen, CellEmpty, CellNotNumber, CellNotWhole, CellNotTruth, CellNotStep,
    CellNotIterations, CellOutOfRange, AssignmentAboveLevels, SharedName, BlockLongName, LongName, LongDescription,
    // Reasons a path cannot be read or written
    NoSuchFile, NoSuchFolder, IsAFolder, NotRegular, IsADevice, IsAPipe, IsASocket, KernelFile, FolderRefuses,
    OthersFileInStickyFolder, ReadOnlyFile, OthersFileNotWritable, LockHeld, FileLockHeld, InPlaceUnreadable,
    OldCopyInTheWay, OldBytesKeptIn,
    LinkFolderMissing, LinkNoFile, SymlinkLoop, PermissionDenied, NotAFolderOnPath, NameTooLong,
    DiskFull, FileTooLarge, ReadOnlyDisk, QuotaExceeded, InputOutput, SystemReason,
    // Names dialogs
    UniqueGroupNames, UniqueLevelNames, NamesRefused, NamesNotSavable, CharNotHoldable,
    // Paths
    PathNotText, PathAmbiguous,
};

QString Text(T id);
QString Fill(T id, std::initializer_list<QString> values);

} // namespace tw::scenarios
