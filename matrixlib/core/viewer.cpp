/*
 * Builds the one dialog and keeps its text box as large as the window, since the constructor and
 * each resize event end in fitText.
 */
#include "viewer.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>

namespace sollarix {

namespace {
constexpr int kTwipsPerInch = 1440;
constexpr int kClientWidthTwips = 4680;
constexpr int kClientHeightTwips = 3195;
}  // namespace

Viewer &Viewer::Instance() {
  // QPointer turns null when the dialog is destroyed, so the next call makes a new one instead of
  // returning a dangling reference.
  static QPointer<Viewer> viewer;
  if (!viewer) viewer = new Viewer();
  return *viewer;
}

Viewer::Viewer(QWidget *parent) : QDialog(parent) {
  setObjectName("Viewer");
  setWindowTitle("Matrix Viewer");
  setFont(QFont("Courier New", 9));
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName("Text1");
  Text1->setReadOnly(true);
  Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setPlainText("Text1");
  const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // Multiplying before dividing keeps the integer result exact: at 96 dpi, 4680 * 96 / 1440 = 312
  // and 3195 * 96 / 1440 = 213 pixels.
  resize(kClientWidthTwips * dpiX / kTwipsPerInch, kClientHeightTwips * dpiY / kTwipsPerInch);
  fitText();
}

void Viewer::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  fitText();
}

void Viewer::fitText() { Text1->setGeometry(0, 0, width(), height()); }

}  // namespace sollarix
