// Viewer: the library's one window, a read-only text box in a fixed-pitch
// font that always fills the window.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace sollarix {

class Viewer : public QDialog {
  Q_OBJECT
 public:
  // The one window, created when first asked for.
  static Viewer &Instance();
  explicit Viewer(QWidget *parent = nullptr);

  QPlainTextEdit *Text1 = nullptr;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void fitText();
};

}  // namespace sollarix
