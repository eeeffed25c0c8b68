// Everything of the library that waits for a person: its message boxes and
// the Viewer window. Tests and clients without a display put their own in.
#pragma once

#include <memory>
#include <string>

namespace sollarix {

inline constexpr const char *kLibraryName = "Sollarix";

class LibraryUi {
 public:
  virtual ~LibraryUi() = default;
  // A message box with an OK button; returns when it is closed.
  virtual void message(const std::string &text, const std::string &title) = 0;
  // Puts `text` into the Viewer and shows it: mode 0 modeless, otherwise
  // modal (returns when the window is closed).
  virtual void showViewer(const std::string &text, int mode) = 0;
};

// nullptr restores the default: Qt windows when the process runs a
// QApplication, otherwise nothing is shown and nothing waits.
void SetLibraryUi(std::shared_ptr<LibraryUi> ui);
LibraryUi &Ui();

}  // namespace sollarix
