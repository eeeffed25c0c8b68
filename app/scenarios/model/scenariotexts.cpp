/*
 * Holds the wording of the scenario and project-file messages in one constant table and turns an
 * id into a QString. Callers come in through Text for a wording that needs no values, or through
 * Fill for one with numbered holes. Both get the raw pattern from the same lookup, and Fill then
 * passes it with the values to the shared formatter in tw::texts. Results can be nested, since a
 * finished reason may be a value for the next message. The table is constant, so calls need no
 * set-up and no particular order.
 */
#include "scenariotexts.h"

#include "texts/textfill.h"

#include <string>
#include <vector>

namespace tw::scenarios {

namespace {

// Pairs an id with its wording. A row is found by the id it carries and not by its position, so
// the table need not follow the order of the enum.
struct Entry {
    T id;
    // Points at a string literal, which lives as long as the program, so the pointer can be handed
    // out without a copy.
    const char *text;
};

// The holes {0}, {1} and so on count the caller's values from zero, and one may occur twice:
// DescriptionShortened uses {2} two times for the same limit. Reasons such as TemplateNotSaved
// start in lower case and have no full stop because they are set into another sentence, here into
// {1} of FileNotSaved. Some wordings spell out constants of scenarioblock.h as plain text: the 30
// columns of StoreCols, the 100 rows of BlockRows and the name in WorkingBlockName. The compiler
// does not tie them together, so a change to one of these constants needs the wordings changed by
// hand.
constexpr Entry kTexts[] = {
    {T::ListCaption, "Scenarios"},
    {T::NoScenariosRestore, "No scenarios have been saved.               "},
    {T::NoRowsEdit, "There are no rows to edit.               "},
    {T::NoRowsDelete, "There are no rows to delete.              "},
    {T::ClickRowRestore, "Please click on a row to restore                "},
    {T::ClickRowEdit, "Please click on a row to edit                "},
    {T::SelectRowsDelete, "Please select one or more rows to delete                "},
    {T::SeveralSelected, "You have selected {0} rows. Please select one row only                 "},
    {T::OkToDelete, "Ok to delete {0} rows?                 "},
    {T::TitleRestore, "Restore scenario"},
    {T::TitleEdit, "Edit row"},
    {T::TitleDelete, "Delete row"},
    {T::NameExists, "Name exists"},
    {T::NameDialogHeader, "Enter a name and description for this scenario"},
    {T::NameEmpty, "Please enter a name for this scenario"},
    {T::NameReserved, "The name \"{0}\" is kept for the program's own use. Please choose another name"},
    {T::ApplyNames, "Apply changes to names?          "},
    {T::ApplyNamesTitle, "Apply changes?"},
    {T::AutomaticName, "Scenario {0}"},
    {T::NoNameLeft, "No scenario can be added: the numbers of the automatic names are used up"},
    {T::TitleAdd, "Add scenario"},
    {T::AddNotSavable, "No scenario can be added: the project could not be saved then ({0})"},
    {T::RenameNotSavable, "The scenario cannot be renamed: the project could not be saved then ({0})"},
    {T::RenameRefused, "The scenario cannot be renamed: {0}"},
    {T::DescriptionRefused, "The description cannot be taken: {0}"},
    {T::PasteTooLong, "Nothing was pasted: the box would then hold {0} characters, and it holds at most {1}"},
    {T::FileSaved, "The file {0} has been saved. "},
    {T::FileSavedTitle, "File saved"},
    {T::FileNotSaved, "The file {0} could not be saved: {1}"},
    {T::FileNotSavedTitle, "File not saved"},
    {T::TemplateNotSaved, "the template is kept as it was shipped; please choose another name"},
    {T::WouldNotOpen, "it could not be opened again ({0}); the file on the disk is kept as it was"},
    {T::FileNotOpened, "The file {0} could not be opened: {1}"},
    {T::FileNotOpenedTitle, "File not opened"},
    {T::CommandLineNotOpened, "File could not be opened           "},
    {T::WizardNotOpened, "Sorry, that file could not be opened         "},
    {T::WizardNotOpenedTitle, " File not opened "},
    {T::ChangedElsewhere, "The file {0} was changed by another program since it was opened or saved here. Replace it?"},
    {T::ChangedElsewhereTitle, "File changed"},
    {T::MadeElsewhere, "The file {0} was made by another program after you chose its name. Replace it?"},
    {T::MadeElsewhereTitle, "File made meanwhile"},
    {T::LinkTargetMissing, "The file {0} does not exist: the symbolic link names a file that was moved, renamed or never made. Save the project as that file?"},
    {T::LinkTargetMissingTitle, "No file at the link"},
    {T::DescriptionShortened, "The description of {0} held {1} characters, more than the {2} a description may hold: it was shortened to its first {2}"},
    {T::FileOpenedTitle, "File opened"},
    {T::EmptyFile, "the file is empty"},
    {T::TooLarge, "the file is larger than a project file can be"},
    {T::NotAProject, "it is not a Tallwick project file"},
    {T::UnknownVersion, "it was written in project format {0}, which this version of Tallwick cannot read"},
    {T::NotText, "it is not a text file"},
    {T::Truncated, "the file is incomplete"},
    {T::NoCounts, "its second line does not give the numbers of rows and columns"},
    {T::WrongColumns, "it has {0} columns instead of 30"},
    {T::WrongRows, "its {0} rows are not one header row followed by blocks of 100 rows"},
    {T::TooManyBlocks, "it holds {0} blocks, its scenarios and the current screen, more than the {1} a project can hold"},
    {T::RowCountDiffers, "it holds {0} rows, but its second line announces {1}"},
    {T::RowCellCount, "row {0} has {1} cells, more than 30"},
    {T::BadEscape, "row {0}, column {1} holds a backslash that starts no known sequence"},
    {T::BlockWithoutName, "the block at row {0} has no name"},
    {T::BlockTwoNames, "the block of {0} changes its name in row {1}"},
    {T::NoWorkingBlock, "it holds no current screen (no block \"System ABCDE\")"},
    {T::SeveralWorkingBlocks, "it holds {0} blocks \"System ABCDE\" instead of one"},
    {T::CellPlace, "{0}, row {1}, column {2}"},
    {T::ScenarioLabel, "scenario \"{0}\""},
    {T::CurrentScreen, "the current screen"},
    {T::CellEmpty, "the cell is empty"},
    {T::CellNotNumber, "\"{0}\" is not a number"},
    {T::CellNotWhole, "\"{0}\" is not a whole number"},
    {T::CellNotTruth, "\"{0}\" is not a truth value (-1 or 0)"},
    {T::CellNotStep, "\"{0}\" is not a step of 1, 10 or 100"},
    {T::CellNotIterations, "\"{0}\" is not 5, 10, 20 or 30 iterations"},
    {T::CellOutOfRange, "{0} lies outside {1} to {2}"},
    {T::AssignmentAboveLevels, "the assignment level {0} lies above the {1} levels of the design"},
    {T::SharedName, "two scenarios share the name \"{0}\" (rows {1} and {2})"},
    {T::BlockLongName, "the block at row {0} has a name of {1} characters, longer than the {2} a name may hold"},
    {T::LongName, "a name of {0} characters is longer than the {1} a name may hold"},
    {T::LongDescription, "a description of {0} characters is longer than the {1} a description may hold"},
    {T::NoSuchFile, "there is no such file"},
    {T::NoSuchFolder, "its folder does not exist"},
    {T::IsAFolder, "it is a folder"},
    {T::NotRegular, "it is not a regular file"},
    {T::IsADevice, "it is a device, not a file"},
    {T::IsAPipe, "it is a pipe (FIFO), not a file"},
    {T::IsASocket, "it is a socket, not a file"},
    {T::KernelFile, "it is a file of the kernel's {0}, not a file on a disk"},
    {T::FolderRefuses, "its folder {0} does not let you write in it (permission denied)"},
    {T::OthersFileInStickyFolder, "the file belongs to another user, and its folder {0} lets only the owner of a file replace it: save the project under another name"},
    {T::ReadOnlyFile, "the file is read-only (its permissions do not let it be changed): save the project under another name, or make the file writable first"},
    {T::OthersFileNotWritable, "the file belongs to another user and its permissions do not let you change it: save the project under another name"},
    {T::LockHeld, "another program holds its lock file {0}: save again once that program has finished saving, or save the project under another name"},
    {T::FileLockHeld, "another program holds a lock on the file {0}: save again once that program has let it go, or save the project under another name"},
    {T::InPlaceUnreadable, "the file can only be written in place (a new file would not keep its owner, group or access list), and its permissions do not let you read it to keep its old content meanwhile: save the project under another name"},
    {T::OldCopyInTheWay, "{0} is in the way of the copy of its old content that the save keeps beside the file (a save that did not finish may have left it with that content): look at it and move it away, or save the project under another name"},
    {T::OldBytesKeptIn, "{0}; the file could not be put back as it was, and its old content is kept in {1}"},
    {T::LinkFolderMissing, "the symbolic link names a file in a folder that does not exist (moved, or on a disk that is not mounted)"},
    {T::LinkNoFile, "the symbolic link names a file that does not exist"},
    {T::SymlinkLoop, "its path holds a loop of symbolic links"},
    {T::PermissionDenied, "permission denied"},
    {T::NotAFolderOnPath, "a part of its path is not a folder"},
    {T::NameTooLong, "its name is too long"},
    {T::DiskFull, "no space left on the disk"},
    {T::FileTooLarge, "the file is too large for this system"},
    {T::ReadOnlyDisk, "the disk is read-only"},
    {T::QuotaExceeded, "the disk quota is used up"},
    {T::InputOutput, "the disk could not be read or written"},
    {T::SystemReason, "the system says: {0}"},
    {T::UniqueGroupNames, "Please use a unique name for each group              "},
    {T::UniqueLevelNames, "Please use a unique name for each level              "},
    {T::NamesRefused, "The names cannot be taken: {0}"},
    {T::NamesNotSavable, "The names cannot be taken: the project could not be saved then ({0})"},
    {T::CharNotHoldable, "a project file cannot hold the character U+{0} that it holds"},
    {T::PathNotText, "its name is not text in this system's encoding"},
    {T::PathAmbiguous, "its name as the file dialog gives it stands for more than one file in its folder"},
};

// Searches from the top and returns the first row with this id, so a second row for the same id
// would never be shown. The result is never null, which lets Text and Fill use it unchecked.
const char *pattern(T id)
{
    for (const Entry &e : kTexts)
        if (e.id == id)
            return e.text;
    // Reached when an id has no row. An id added to the enum but not to the table still compiles,
    // and its message then comes out empty instead of failing.
    return "";
}

} // namespace

// Gives the pattern as it stands, holes included: Text(T::FileSaved) would show a literal {0}, so
// wordings with holes belong to Fill. The bytes are read as UTF-8, so the table has to stay in
// that encoding if it ever holds more than ASCII.
QString Text(T id) { return QString::fromUtf8(pattern(id)); }

// Matches values to holes by position, the first value belonging to {0}. Values are text, so the
// caller turns numbers into strings first, as OpenFile does with QString::number. For example,
// RowCellCount with the values 12 and 31 reads "row 12 has 31 cells, more than 30".
QString Fill(T id, std::initializer_list<QString> values)
{
    // The formatter takes std::string, so the values are converted to UTF-8 here and its result is
    // decoded from UTF-8 at the end. Both directions must keep the same encoding, or file and
    // scenario names with accented letters would come out garbled.
    std::vector<std::string> v;
    v.reserve(values.size());
    // The order of the list must be kept, because the index in v is the number of the hole.
    for (const QString &s : values)
        v.push_back(s.toStdString());
    // The finished text can go straight into another Fill, as SaveFlexFile sets a refusal into
    // FileNotSaved.
    return QString::fromStdString(tw::texts::Fill(pattern(id), v));
}

} // namespace tw::scenarios
