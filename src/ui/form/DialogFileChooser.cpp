// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/DialogFileChooser.h"

#include <QFileDialog>

namespace {

// Window-modal and asynchronous: the panel blocks input to the application while it is
// open, but the event loop keeps running (the log and the meter keep updating).
void openPanel(QFileDialog *dialog, FileChooser::Answer answer)
{
    // The dialog deletes itself once closed, so no caller has to keep or free it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // `finished` comes for accepting and cancelling alike, so one handler covers both outcomes.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        // The result is tested first because a cancelled dialog can still report a selection.
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            answer(files.first());
        else
            answer(std::nullopt);
    });
    // Returns at once, and the answer follows from the event loop; this is why the handler holds
    // its own copy of `answer`.
    dialog->open();
}

} // namespace

void DialogFileChooser::chooseSaveFile(QWidget *parent, const SaveFileRequest &request,
                                       Answer answer)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Accepts a name that does not exist yet, as a new capture needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(request.nameFilters);
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.startFolder.isEmpty())
        dialog->setDirectory(request.startFolder);
    // Comes after the folder is set, so that the proposed name applies to that folder.
    dialog->selectFile(request.proposedName);
    openPanel(dialog, std::move(answer));
}

void DialogFileChooser::chooseOpenFile(QWidget *parent, const QString &startFolder,
                                       const QStringList &nameFilters, Answer answer)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that already exists can be accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    if (!startFolder.isEmpty())
        dialog->setDirectory(startFolder);
    openPanel(dialog, std::move(answer));
}
