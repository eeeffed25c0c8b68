// The seam on Qt: QMessageBox, QFileDialog, QDesktopServices, QClipboard.
#pragma once

#include "ui.h"

namespace tw {

class QtUi : public Ui {
public:
    MsgAnswer message(const MsgRequest &request) override;
    std::optional<QString> openFile(const FileRequest &request) override;
    std::optional<QString> saveFile(const FileRequest &request) override;
    bool shellOpen(const QString &target) override;
    void clipboardClear() override;
    void clipboardSetText(const QString &text) override;
    QString clipboardText() override;
    void clipboardSetImage(const QImage &image) override;
    int runModal(QDialog *dialog, const QString &name) override;
};

} // namespace tw
