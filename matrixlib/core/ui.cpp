#include "ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <mutex>

#include "viewer.h"

namespace sollarix {

namespace {

// Windows only where the client runs a widget application; otherwise there
// is no one to answer them and nothing is shown.
class QtUi final : public LibraryUi {
 public:
  void message(const std::string &text, const std::string &title) override {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
  }
  void showViewer(const std::string &text, int mode) override {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    Viewer &v = Viewer::Instance();
    v.Text1->setPlainText(QString::fromStdString(text));
    if (mode == 0) {
      v.setModal(false);
      v.show();
      v.raise();
    } else {
      v.exec();
    }
  }
};

std::shared_ptr<LibraryUi> g_ui;

}  // namespace

void SetLibraryUi(std::shared_ptr<LibraryUi> ui) { g_ui = std::move(ui); }

LibraryUi &Ui() {
  static QtUi fallback;
  return g_ui ? *g_ui : fallback;
}

}  // namespace sollarix
