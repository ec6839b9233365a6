// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked before antenna port power puts a DC voltage on the port.
#include "ui/form/AntennaPowerQuestion.h"

#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QString antennaPowerQuestion()
{
    return QCoreApplication::translate("AntennaPowerQuestion", "Turn on antenna port power?");
}

QString antennaPowerReason()
{
    return QCoreApplication::translate(
        "AntennaPowerQuestion",
        "Antenna port power puts a DC voltage (about 3.3 V) on the antenna port, to feed an "
        "active antenna or amplifier. Equipment not made for it, such as a filter, an "
        "attenuator, a passive splitter or another radio, can be damaged.");
}

void askToTurnOnAntennaPower(QWidget *parent, std::function<void(bool turnOn)> answer)
{
    auto *question =
        new QMessageBox(QMessageBox::Warning,
                        QCoreApplication::translate("AntennaPowerQuestion", "Antenna Port Power"),
                        antennaPowerQuestion(), QMessageBox::Cancel, parent);
    question->setObjectName(u"antennaPowerQuestion"_s);
    question->setInformativeText(antennaPowerReason());
    QPushButton *turnOn = question->addButton(
        QCoreApplication::translate("AntennaPowerQuestion", "Turn On"), QMessageBox::AcceptRole);
    question->setDefaultButton(QMessageBox::Cancel);
    question->setEscapeButton(QMessageBox::Cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(question, &QMessageBox::finished, question,
                     [question, turnOn, answer = std::move(answer)] {
                         answer(question->clickedButton() == turnOn);
                     });
    question->open();
}

void confirmAntennaPowerThen(QWidget *parent, SettingsStore &store, std::function<void()> proceed)
{
    if (!store.antennaPowerNeedsConfirming()) {
        proceed();
        return;
    }
    askToTurnOnAntennaPower(parent, [target = QPointer<SettingsStore>(&store),
                                     proceed = std::move(proceed)](bool turnOn) {
        if (!target)
            return;
        if (!turnOn) {
            target->update([](TransferSettings &s) { s.antennaPowerEnabled = false; });
            return;
        }
        target->confirmAntennaPower();
        proceed();
    });
}
