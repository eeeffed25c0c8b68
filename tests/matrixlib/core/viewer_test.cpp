// The Viewer window and the library's message box on the Qt side, offscreen;
// every modal window is closed by a timer.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "test_support.h"
#include "viewer.h"

namespace sollarix::test {
namespace {

// Runs Matrix::Show and put_paren against the real Qt windows, with a scripted num2str supplying
// the text in place of a real engine.
class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLibraryUi(nullptr);  // the Qt windows
    engine.scripts["num2str"] = [this](char *, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *) {
      out[0] = engine.make(2, 1, {'7', '8'});
      engine.at(out[0]).isString = true;
      out[1] = engine.make(1, 1);
      return 0;
    };
  }
  // Closes the next modal window once the event loop runs it.
  void CloseModalSoon() {
    QTimer::singleShot(0, [] {
      if (QWidget *w = QApplication::activeModalWidget()) w->close();
    });
  }
  FakeEngine engine;
};

TEST_F(ViewerTest, ModelessShowFillsTheOneWindow) {
  auto m = Matrix::Create();
  // A zero argument makes Show return with the window still open, so the test can go on to inspect
  // it.
  Variant modeless = Variant::I4(0);
  ASSERT_EQ(m->Show(&modeless), S_OK);
  Viewer &v = Viewer::Instance();
  EXPECT_TRUE(v.isVisible());
  EXPECT_EQ(v.windowTitle(), "Matrix Viewer");
  EXPECT_EQ(v.Text1->toPlainText(), "7\n8");
  EXPECT_TRUE(v.Text1->isReadOnly());
  EXPECT_EQ(v.Text1->font().family(), QFont("Courier New").family());

  // Replaces the script so that the second matrix gives different text. Finding 9 alone then
  // proves that the one window was refilled and not appended to.
  engine.scripts["num2str"] = [this](char *, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *) {
    out[0] = engine.make(1, 1, {'9'});
    engine.at(out[0]).isString = true;
    out[1] = engine.make(1, 1);
    return 0;
  };
  auto other = Matrix::Create();
  ASSERT_EQ(other->Show(&modeless), S_OK);
  EXPECT_EQ(&Viewer::Instance(), &v);
  EXPECT_EQ(v.Text1->toPlainText(), "9");

  v.resize(500, 300);
  // Lets Qt handle the pending resize before the text box is compared with the new window size.
  QApplication::processEvents();
  EXPECT_EQ(v.Text1->geometry(), QRect(0, 0, v.width(), v.height()));
  v.hide();
}

TEST_F(ViewerTest, ModalShowReturnsWhenTheWindowIsClosed) {
  auto m = Matrix::Create();
  // Has to come before Show, which without an argument does not return until the window is closed.
  CloseModalSoon();
  ASSERT_EQ(m->Show(nullptr), S_OK);
  EXPECT_FALSE(Viewer::Instance().isVisible());
}

TEST_F(ViewerTest, LetWithoutIndexShowsAnOkBoxTitledWithTheLibrary) {
  QString title, text;
  // Runs while put_paren is still waiting in the box, so the captured locals are alive. The title
  // and text are read before the click on Ok, which ends the box. Should another kind of window be
  // active, the cast gives null and both strings stay empty.
  QTimer::singleShot(0, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  auto m = Matrix::Create();
  Variant value = Variant::R8(1);
  ASSERT_EQ(m->put_paren(nullptr, nullptr, nullptr, nullptr, &value), S_OK);
  EXPECT_EQ(title, "Sollarix");
  EXPECT_EQ(text, "Let matrix called");
}

}  // namespace
}  // namespace sollarix::test

int main(int argc, char **argv) {
  // Qt's runtime folder, which it would make in TMPDIR and leave behind.
  const char *tmp = std::getenv("TMPDIR");
  std::string runtime = std::string(tmp && *tmp ? tmp : "/tmp") + "/sollarix-viewer-XXXXXX";
  // mkdtemp replaces the X characters in place, hence the writable string. The variable has to be
  // set before QApplication exists; if no folder could be made, the environment is left as it was.
  if (::mkdtemp(runtime.data())) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  int status = 0;
  {
    // Lives in its own block so that it is destroyed before the runtime folder is removed. It also
    // takes Qt's own options out of argv before GoogleTest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  QDir(QString::fromLocal8Bit(runtime.c_str())).removeRecursively();
  return status;
}
