// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked before a recording would overwrite an existing file.
#include "ui/shell/ReplaceQuestion.h"

#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"
#include "run/C16Copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Tells whether a recording would overwrite something, and asks before it does. askToReplace()
// lists the files written beside the recording, opens a window-modal box and returns at once; the
// answer arrives later through the replace callback. Whatever depends on a yes therefore belongs
// in that callback, not after the call.
bool startWouldReplace(bool receiving, const QString &filePath)
{
    // A dangling link counts too: the tool would write through it. A device or a pipe
    // (/dev/null) holds no file to replace.
    const QFileInfo info(filePath);
    // isFile() follows links, so a link to a regular file already counts; the second test adds
    // links whose target is gone. A folder or an empty path gives false.
    return receiving && !filePath.isEmpty() &&
           (info.isFile() || (info.isSymLink() && !info.exists()));
}

void askToReplace(QWidget *parent, const QString &filePath, bool withC16Copy, bool withSigMF,
                  std::function<void()> replace)
{
    const QFileInfo info(filePath);
    auto *box = new QMessageBox(parent);
    // open() does not wait, so the box has to outlive this function and delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(u"replaceQuestion"_s);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QCoreApplication::translate("ReplaceQuestion", "Replace File"));
    box->setText(QCoreApplication::translate("ReplaceQuestion", "Replace the existing ") +
                 info.fileName() + u"?"_s);
    QStringList written{QCoreApplication::translate("ReplaceQuestion", "its settings file ") +
                        QFileInfo(sidecarLocation(filePath)).fileName()};
    if (withSigMF)
        written << QCoreApplication::translate("ReplaceQuestion", "its SigMF metadata ") +
                       QFileInfo(sigmfMetaLocationFor(filePath)).fileName();
    if (withC16Copy)
        written << QCoreApplication::translate("ReplaceQuestion", "its 16-bit copy ") +
                       QFileInfo(c16CopyLocation(filePath)).fileName();
    // The settings file is always listed, so there is always a last entry. With both flags the
    // text reads "settings, SigMF metadata and 16-bit copy"; with neither, the settings file
    // stands alone.
    const QString last = written.takeLast();
    const QString companions =
        written.isEmpty() ? last
                          : written.join(u", "_s) +
                                QCoreApplication::translate("ReplaceQuestion", " and ") + last;
    QString text =
        QCoreApplication::translate("ReplaceQuestion", "A new recording overwrites it and ") +
        companions + QCoreApplication::translate("ReplaceQuestion", ", in ") +
        QDir::toNativeSeparators(info.absolutePath()) + u"."_s;
    // An earlier copy would be played with the new capture's settings: it is removed.
    const QFileInfo earlierCopy(c16CopyLocation(filePath));
    // When a new copy is to be written, the list above already names it, so only the other case
    // needs this sentence.
    if (!withC16Copy && earlierCopy.isFile())
        text += QCoreApplication::translate("ReplaceQuestion", " Its earlier 16-bit copy %1 is "
                                                               "removed.")
                    .arg(earlierCopy.fileName());
    box->setInformativeText(text);
    QPushButton *replaceButton = box->addButton(
        QCoreApplication::translate("ReplaceQuestion", "&Replace"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box->addButton(QMessageBox::Cancel);
    // Both Return and Escape lead to Cancel, so replacing takes a deliberate choice.
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    box->setWindowModality(Qt::WindowModal);
    // Captured by value, since the parameters are gone by the time the box finishes. Any way out
    // other than the Replace button drops the request without a call.
    QObject::connect(box, &QMessageBox::finished, box, [box, replaceButton, replace] {
        if (box->clickedButton() == replaceButton)
            replace();
    });
    box->open();
}
