// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser of the running application: the platform's modal file panels.
#pragma once

#include "ui/form/FileChooser.h"

class DialogFileChooser : public FileChooser
{
public:
    void chooseSaveFile(QWidget *parent, const SaveFileRequest &request, Answer answer) override;
    void chooseOpenFile(QWidget *parent, const QString &startFolder, const QStringList &nameFilters,
                        Answer answer) override;
};
