// SPDX-License-Identifier: GPL-3.0-or-later
// What the form's number fields accept and how the arrow keys step them, as tables.
#include "ui/form/NumberField.h"
#include "ui/form/QuantityEntry.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks number entry at two levels: the functions parseQuantityEntry and stepDigit get tables of
// inputs and results, and a shown DecimalField gets real key, focus and wheel events. The field
// tests connect valueEdited back to setValue, so an accepted edit returns to the field as its
// stored value and is shown reformatted. They also fix the default locale first, since the
// expected texts use a decimal point and comma grouping. The declaration below lets an optional
// number be a column of a test table, where an empty one stands for a rejected entry.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Fixed locales keep the expected texts independent of the machine's own. The two give the comma
// opposite meanings: it groups thousands in English and marks the decimals in German.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// Changes the process-wide default locale for one scope. The destructor puts it back even when a
// failed QVERIFY or QCOMPARE returns early, so later tests don't inherit it. Declare it before the
// widgets, so that they are created under the new locale and destroyed before the old one returns.
class LocaleScope
{
public:
    // The initialiser reads the current default before the body replaces it.
    explicit LocaleScope(const QLocale &locale) : m_previous(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

class EntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there.
    void quantityEntry_data();
    void quantityEntry();
    void digitStep_data();
    void digitStep();
    void fieldShowsErrorInsteadOfDroppingText();
    void arrowKeysStepTheDigitUnderTheCursor();
};

void EntryTest::quantityEntry_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("megahertz");
    // Left empty on purpose: this is the expected value of the rows that must fail to parse.
    const std::optional<double> rejected;

    QTest::newRow("plain number is MHz") << english << u"433.92"_s << std::optional(433.92);
    QTest::newRow("G suffix") << english << u"2.4G"_s << std::optional(2400.0);
    QTest::newRow("M suffix") << english << u"433.92M"_s << std::optional(433.92);
    QTest::newRow("k suffix") << english << u"100k"_s << std::optional(0.1);
    QTest::newRow("unit after a space") << english << u"915 MHz"_s << std::optional(915.0);
    QTest::newRow("GHz in lower case") << english << u"2.4ghz"_s << std::optional(2400.0);
    // Results are in megahertz whatever the unit typed: 12.5 kHz / 1000 = 0.0125.
    QTest::newRow("kHz") << english << u"12.5 kHz"_s << std::optional(0.0125);
    QTest::newRow("hertz") << english << u"2000000 Hz"_s << std::optional(2.0);
    QTest::newRow("rate in Msps") << english << u"2Msps"_s << std::optional(2.0);
    QTest::newRow("rate in MS/s") << english << u"2.5 MS/s"_s << std::optional(2.5);
    QTest::newRow("rate in ksps") << english << u"500ksps"_s << std::optional(0.5);
    QTest::newRow("grouping") << english << u"2,400.5"_s << std::optional(2400.5);
    QTest::newRow("spaces around") << english << u"  100  "_s << std::optional(100.0);
    // This is 2400.0000004 MHz, whose first digit after the 4-digit whole part lies in the seventh
    // decimal, so rounding to six leaves exactly 2400.
    QTest::newRow("beyond six decimals is rounded")
        << english << u"2.4000000004 GHz"_s << std::optional(2400.0);
    QTest::newRow("comma locale with unit") << german << u"433,92 MHz"_s << std::optional(433.92);
    QTest::newRow("comma locale plain") << german << u"2,4G"_s << std::optional(2400.0);

    // From here on a leading number is not enough: the entire text has to be one number with at
    // most one known unit, or nothing is returned.
    QTest::newRow("unknown unit") << english << u"2.4X"_s << rejected;
    QTest::newRow("unit alone") << english << u"MHz"_s << rejected;
    QTest::newRow("letters inside") << english << u"4x4"_s << rejected;
    QTest::newRow("two units") << english << u"2 k M"_s << rejected;
    QTest::newRow("empty") << english << QString() << rejected;
    QTest::newRow("only a point") << english << u"."_s << rejected;
    QTest::newRow("trailing garbage") << english << u"433.92M!"_s << rejected;
}

void EntryTest::quantityEntry()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, megahertz);
    const QuantityEntry entry = parseQuantityEntry(text, locale);
    // Optionals are compared with their own ==, without the tolerance QCOMPARE has for plain
    // doubles, so the parsed value must match the literal exactly.
    QCOMPARE(entry.megahertz, megahertz);
    // A rejected entry always says why; an accepted one never does.
    QCOMPARE(entry.error.isEmpty(), megahertz.has_value());
}

// The cursor is an index into the text, and the digit to its right is the one stepped. At the end
// of the text or in front of the point there is none, so the digit to the left is taken. An empty
// newText means that the step is refused; the -1 beside it is only a filler that digitStep()
// doesn't compare.
void EntryTest::digitStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("newCursor");

    // | marks the cursor in the descriptions.
    QTest::newRow("4|33.92 up: hundreds... no, tens") << u"433.92"_s << 1 << 1 << u"443.92"_s << 1;
    QTest::newRow("|433.92 up: hundreds") << u"433.92"_s << 0 << 1 << u"533.92"_s << 0;
    QTest::newRow("433.|92 up: tenths") << u"433.92"_s << 4 << 1 << u"434.02"_s << 4;
    QTest::newRow("433.92| down at the end: hundredths")
        << u"433.92"_s << 6 << -1 << u"433.91"_s << 6;
    // The returned cursor follows the digit, not the index: 99.9 + 0.1 = 100.0 is one character
    // longer, so the tenths move from index 3 to 4.
    QTest::newRow("carry across the point") << u"99.9"_s << 3 << 1 << u"100.0"_s << 4;
    // 999 + 2 × 100 = 1,199. The hundreds digit now has a thousands digit and a comma before it,
    // which puts it at index 2.
    QTest::newRow("new group separator keeps the digit") << u"999"_s << 0 << 2 << u"1,199"_s << 2;
    QTest::newRow("three wheel steps at once") << u"100"_s << 2 << 3 << u"103"_s << 2;
    // 5 - 6 would be -1, and the whole step is refused rather than stopped at zero.
    QTest::newRow("below zero is refused") << u"5"_s << 0 << -6 << QString() << -1;
    QTest::newRow("cursor on the point, digit before it")
        << u"433.92"_s << 3 << 1 << u"434.92"_s << 3;
    QTest::newRow("not a plain number") << u"2.4G"_s << 1 << 1 << QString() << -1;
}

void EntryTest::digitStep()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, steps);
    QFETCH(QString, newText);
    QFETCH(int, newCursor);
    const std::optional<DigitStep> step = stepDigit(text, cursor, steps, english);
    // Checked before the early return, so a refusal where a text was expected fails here instead
    // of passing unnoticed.
    QCOMPARE(step.has_value(), !newText.isEmpty());
    if (!step)
        return;
    QCOMPARE(step->text, newText);
    QCOMPARE(step->cursor, newCursor);
    QCOMPARE(step->megahertz, english.toDouble(newText));
}

void EntryTest::fieldShowsErrorInsteadOfDroppingText()
{
    const LocaleScope scope(english);
    QWidget window;
    DecimalField field(&window);
    QLineEdit elsewhere(&window);
    elsewhere.move(0, 40);
    field.setHelpText(u"Centre frequency"_s);
    window.show();
    window.activateWindow();
    // Focus events reach the field only in an active window, and the checks on leaving the field
    // depend on them.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field.setFocus();
    QSignalSpy edits(&field, &DecimalField::valueEdited);
    // Plays the part of the form's settings: what the field reports comes back as its stored
    // value. The spy still counts just the edits, as setValue() itself emits no valueEdited.
    connect(&field, &DecimalField::valueEdited, &field, [&](double v) { field.setValue(v); });
    field.setValue(433.92);

    // Typed over, a prefix is never written: Escape brings back the stored value.
    field.selectAll();
    QTest::keyClicks(&field, u"43"_s);
    QVERIFY(edits.isEmpty());
    QTest::keyClick(&field, Qt::Key_Escape);
    QCOMPARE(field.text(), u"433.92"_s);
    QVERIFY(edits.isEmpty());

    // Written once, when editing ends with Enter, and shown in the field's own format.
    field.selectAll();
    QTest::keyClicks(&field, u"2.4G"_s);
    QVERIFY(edits.isEmpty());
    QVERIFY(field.entryError().isEmpty());
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits.last().first().toDouble(), 2400.0);
    QCOMPARE(field.text(), u"2,400"_s);

    // ... or when the focus leaves the field.
    field.selectAll();
    QTest::keyClicks(&field, u"915M"_s);
    QCOMPARE(edits.size(), 1);
    // Moving the focus commits at once, with no event loop to wait for, so the count can be
    // compared on the next line.
    elsewhere.setFocus();
    QCOMPARE(edits.size(), 2);
    QCOMPARE(edits.last().first().toDouble(), 915.0);
    QCOMPARE(field.text(), u"915"_s);
    field.setFocus();

    // Nothing is written for a text that is no frequency; it stays, marked, with the reason.
    field.selectAll();
    QTest::keyClicks(&field, u"2.4 Gz"_s);
    // The baseline for the rest of the test: Return on a bad text, a refresh, a correction without
    // Return and Escape must all leave this count unchanged.
    const qsizetype written = edits.size();
    QCOMPARE(field.text(), u"2.4 Gz"_s);
    QVERIFY(!field.entryError().isEmpty());
    QCOMPARE(field.toolTip(), field.entryError());
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.text(), u"2.4 Gz"_s);
    // A refresh with the same value (another setting changed) keeps it in view.
    field.setValue(915.0);
    QCOMPARE(field.text(), u"2.4 Gz"_s);
    QCOMPARE(edits.size(), written);

    // Correcting it clears the mark; Escape brings back the stored value.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, u"Hz"_s);
    QVERIFY(field.entryError().isEmpty());
    QCOMPARE(field.toolTip(), u"Centre frequency"_s);
    field.selectAll();
    QTest::keyClicks(&field, u"nonsense"_s);
    QVERIFY(!field.entryError().isEmpty());
    QTest::keyClick(&field, Qt::Key_Escape);
    QCOMPARE(field.text(), u"915"_s);
    QVERIFY(field.entryError().isEmpty());
    QCOMPARE(edits.size(), written);

    // A value the rules refuse is marked too, with its own reason, while it is shown.
    field.setValueProblem(u"Frequency must be between 1 and 6000 MHz."_s);
    QCOMPARE(field.toolTip(), u"Frequency must be between 1 and 6000 MHz."_s);
    field.setValueProblem(QString());
    QCOMPARE(field.toolTip(), u"Centre frequency"_s);
}

void EntryTest::arrowKeysStepTheDigitUnderTheCursor()
{
    const LocaleScope scope(english);
    DecimalField field;
    field.show();
    field.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    QVERIFY(field.hasFocus());
    connect(&field, &DecimalField::valueEdited, &field, [&](double v) { field.setValue(v); });
    field.setValue(433.92);
    // Index 2 is in front of the ones digit, so Up adds 1 and the two Downs take 2 away: 433.92,
    // 434.92, 432.92.
    field.setCursorPosition(2); // 43|3.92
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(field.text(), u"434.92"_s);
    QCOMPARE(field.value(), std::optional(434.92));
    QCOMPARE(field.cursorPosition(), 2);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(field.text(), u"432.92"_s);

    // The wheel steps the digit under the pointer of a focused field, wherever the caret
    // is: each half of a digit's glyph counts as that digit.
    // The nearest caret place moves past a character at the middle of its glyph.
    const auto middleOf = [&field](int character) {
        int x = 0;
        while (x < field.width() &&
               field.cursorPositionAt(QPoint(x, field.height() / 2)) <= character)
            ++x;
        return x;
    };
    // A quarter of the distance between two neighbouring middles stays inside the glyph on either
    // side. On the right half the nearest caret place is already the next one, yet the same digit
    // must be stepped.
    const auto pointerOver = [&](int character, bool rightHalf) {
        const int middle = middleOf(character);
        const int quarter = (middleOf(character + 1) - middle) / 4;
        return QPoint(rightHalf ? middle + quarter : middle - quarter, field.height() / 2);
    };
    const auto wheelAt = [&field](QPoint at, int notches) {
        // Qt counts wheel rotation in eighths of a degree, so a usual 15 degree notch is 120.
        QWheelEvent wheel(at, field.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&field, &wheel);
    };
    // Measured once for all three turns, which works because the texts that follow keep the same
    // length and the point stays in place.
    const QPoint onesRight = pointerOver(2, true);
    const QPoint onesLeft = pointerOver(2, false);
    const QPoint tenthsRight = pointerOver(4, true);
    // With the caret at the start, a step by caret would change the hundreds. The expected change
    // of 1 shows that the pointer decides.
    field.setCursorPosition(0);
    wheelAt(onesRight, 1);
    QCOMPARE(field.text(), u"433.92"_s);
    wheelAt(onesLeft, 1);
    QCOMPARE(field.text(), u"434.92"_s);
    // By the caret at the end, two notches down would give 434.90; by the pointer over the tenths
    // they give 434.92 - 0.2 = 434.72.
    field.setCursorPosition(6);
    wheelAt(tenthsRight, -2);
    QCOMPARE(field.text(), u"434.72"_s);
}

QTEST_MAIN(EntryTest)
#include "tst_entry.moc"
