// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked before antenna port power puts a DC voltage on the port.
#include "ui/form/AntennaPowerQuestion.h"

#include "settings/SettingsStore.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QString antennaPowerQuestion()
{
    return u"Turn on antenna port power?"_s;
}

QString antennaPowerReason()
{
    return u"Antenna port power puts a DC voltage (about 3.3 V) on the antenna port, to feed an "
           u"active antenna or amplifier. Equipment not made for it, such as a filter, an "
           u"attenuator, a passive splitter or another radio, can be damaged."_s;
}

void askToTurnOnAntennaPower(QWidget *parent, std::function<void(bool turnOn)> answer)
{
    auto *question = new QMessageBox(QMessageBox::Warning, u"Antenna Port Power"_s,
                                     antennaPowerQuestion(), QMessageBox::Cancel, parent);
    question->setObjectName(u"antennaPowerQuestion"_s);
    question->setInformativeText(antennaPowerReason());
    QPushButton *turnOn = question->addButton(u"Turn On"_s, QMessageBox::AcceptRole);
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
