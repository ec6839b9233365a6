// SPDX-License-Identifier: GPL-3.0-or-later
// hackrf_transfer's argument lists, the upsampling factor and the display command.
#include "SettingsTestSupport.h"
#include "settings/CommandLine.h"
#include "settings/Validation.h"

#include <QProcess>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Checks how transfer settings become argument lists for hackrf_transfer and a command line to
// show the user. Small builders make receive or transmit settings, and each data row changes the
// few fields it is about. The tests follow the path from megahertz to whole hertz, through the
// upsampling factor and the order of options, to shell quoting. A last test hands the lists to the
// installed tool, when there is one, to see whether it accepts them. Settings with no valid hertz
// count must give no command at all.
TransferSettings receiveInto(const QString &file)
{
    TransferSettings settings;
    settings.executablePath = u"/opt/homebrew/bin/hackrf_transfer"_s;
    settings.filePath = file;
    return settings;
}

// Builds on receiveInto(), so both modes share the same tool path and defaults and differ in the
// mode and the file.
TransferSettings transmitFrom(const QString &file)
{
    TransferSettings settings = receiveInto(file);
    settings.mode = TransferMode::Transmit;
    return settings;
}

// Takes the settings by value and returns the changed copy, so a base such as "receive" can serve
// many rows without one row's edit reaching the next.
template <typename Edit> TransferSettings edited(TransferSettings settings, Edit edit)
{
    edit(settings);
    return settings;
}

// "none" spelt out, so that a failed comparison shows what came instead.
QStringList orNone(const std::optional<QStringList> &arguments)
{
    return arguments.value_or(QStringList{u"<none>"_s});
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

using OptionalCount = std::optional<qint64>;

// Each test slot is paired with a _data slot that supplies its rows. The object has no fields, so
// rows share nothing through it.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hertzCounts_data();
    void hertzCounts();
    void upsamplingFactor_data();
    void upsamplingFactor();
    void transferCommand_data();
    void transferCommand();
    void monitorCommand_data();
    void monitorCommand();
    void noHertzCountGivesNoCommand_data();
    void noHertzCountGivesNoCommand();
    void shellQuoting_data();
    void shellQuoting();
    void realToolAcceptsArguments_data();
    void realToolAcceptsArguments();
};

// Megahertz are multiplied by a million and rounded to the nearest whole hertz, with halves going
// away from zero. An empty result means that the value does not fit a qint64.
void TestCommandLine::hertzCounts_data()
{
    QTest::addColumn<double>("megahertz");
    QTest::addColumn<OptionalCount>("expected");

    QTest::newRow("100 MHz") << 100.0 << OptionalCount(100000000);
    // 2400000.5 Hz goes up to 2400001.
    QTest::newRow("half up") << 2.4000005 << OptionalCount(2400001);
    QTest::newRow("half a hertz") << 0.0000005 << OptionalCount(1);
    // The mirror of the row above: -0.5 Hz goes to -1, not to 0.
    QTest::newRow("negative half") << -0.0000005 << OptionalCount(-1);
    QTest::newRow("below half") << 0.0000004 << OptionalCount(0);
    QTest::newRow("negative zero") << -0.0 << OptionalCount(0);
    // -2^63 is itself a valid qint64, whereas +2^63 is one too large, so the two ends of the range
    // behave differently.
    QTest::newRow("lowest qint64") << -9223372036854.775808 << OptionalCount(INT64_MIN);
    // The next double up is 2^63 Hz.
    QTest::newRow("just below 2^63 Hz") << 9223372036854.773 << OptionalCount(9223372036854773760);
    // The nearest double to this literal gives 2^63 Hz, just past the largest qint64, so there is
    // no count.
    QTest::newRow("rounds to 2^63") << 9223372036854.775807 << OptionalCount();
    QTest::newRow("enormous") << 1e300 << OptionalCount();
    QTest::newRow("infinite") << infinity << OptionalCount();
    QTest::newRow("minus infinite") << -infinity << OptionalCount();
    QTest::newRow("NaN") << notANumber << OptionalCount();
}

void TestCommandLine::hertzCounts()
{
    QFETCH(double, megahertz);
    QFETCH(OptionalCount, expected);
    const OptionalCount count = hertz(megahertz);
    // Presence is compared first, because the values may be read only when both optionals hold
    // one.
    QCOMPARE(count.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*count, *expected);
}

void TestCommandLine::upsamplingFactor_data()
{
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<QString>("rateArgument");

    const auto transmit = TransferMode::Transmit;
    QTest::newRow("10 MHz") << transmit << 10.0 << qint64(1) << u"10000000"_s;
    QTest::newRow("2 MHz") << transmit << 2.0 << qint64(1) << u"2000000"_s;
    // One hertz below the minimum already doubles the rate: 1999999 × 2 = 3999998.
    QTest::newRow("1.999999 MHz") << transmit << 1.999999 << qint64(2) << u"3999998"_s;
    QTest::newRow("1.5 MHz") << transmit << 1.5 << qint64(2) << u"3000000"_s;
    QTest::newRow("1 MHz") << transmit << 1.0 << qint64(2) << u"2000000"_s;
    QTest::newRow("0.5 MHz") << transmit << 0.5 << qint64(4) << u"2000000"_s;
    // 2000000 / 300000 is about 6.67, rounded up to 7, which gives 2100000.
    QTest::newRow("0.3 MHz") << transmit << 0.3 << qint64(7) << u"2100000"_s;
    QTest::newRow("0.25 MHz") << transmit << 0.25 << qint64(8) << u"2000000"_s;
    QTest::newRow("0.01 MHz") << transmit << 0.01 << qint64(200) << u"2000000"_s;
    // The lowest positive whole rate needs the largest factor in this table: 1 Hz × 2000000.
    QTest::newRow("1 Hz") << transmit << 0.000001 << qint64(2000000) << u"2000000"_s;
    // No factor can lift zero or a negative rate to the minimum, so the factor stays 1 and the
    // rate is passed on as it is.
    QTest::newRow("0 Hz") << transmit << 0.0 << qint64(1) << u"0"_s;
    QTest::newRow("negative") << transmit << -1.0 << qint64(1) << u"-1000000"_s;
    // Upsampling rewrites a file before it is played, so receiving keeps its rate however low it
    // is.
    QTest::newRow("receive 1 MHz") << TransferMode::Receive << 1.0 << qint64(1) << u"1000000"_s;
    QTest::newRow("receive 0.01 MHz") << TransferMode::Receive << 0.01 << qint64(1) << u"10000"_s;
}

void TestCommandLine::upsamplingFactor()
{
    QFETCH(TransferMode, mode);
    QFETCH(double, rateMHz);
    QFETCH(qint64, factor);
    QFETCH(QString, rateArgument);

    TransferSettings settings = receiveInto(u"/tmp/a.c8"_s);
    settings.mode = mode;
    settings.sampleRateMHz = rateMHz;
    QCOMPARE(playbackUpsamplingFactor(settings), factor);
    // value() throws when there is no list; the rates in this table all have a hertz count.
    const QStringList arguments = radioArguments(settings).value();
    // The rate is the word that follows -s. It must be the upsampled one, since that is the rate
    // of the copy played.
    QCOMPARE(arguments.at(arguments.indexOf(u"-s"_s) + 1), rateArgument);
}

// Each row gives the same settings in two forms: the separate words passed to the process, without
// quoting, and the one line shown to the user, quoted for a shell.
void TestCommandLine::transferCommand_data()
{
    QTest::addColumn<TransferSettings>("settings");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command");

    const QString tool = u"/opt/homebrew/bin/hackrf_transfer "_s;
    const TransferSettings receive = receiveInto(u"/tmp/a.c8"_s);
    // What the default settings produce after the file. Filter, correction and sample limit have
    // no option here, because those appear only once set.
    const QString receiveTail = u"-l 16 -g 20 -f 100000000 -s 10000000 -a 0 -p 0"_s;
    // Splits at each space, so it suits lists whose words contain none. Rows with a space in a
    // path or a line break in the serial number spell those words out.
    const auto words = [](const QString &text) { return text.split(u' '); };

    QTest::newRow("receive defaults") << receive << words(u"-r /tmp/a.c8 "_s + receiveTail)
                                      << tool + u"-r /tmp/a.c8 "_s + receiveTail;

    // At 1 MHz the file is upsampled ×2, hence -s 2000000 in the tail below. Transmitting has one
    // gain, -x, where receiving has -l and -g.
    const TransferSettings transmit =
        edited(transmitFrom(u"/tmp/My Captures/b.c8"_s), [](TransferSettings &s) {
            s.sampleRateMHz = 1;
            s.repeatTransmit = true;
            s.ampEnabled = true;
        });
    const QString transmitTail = u"-x 0 -R -f 100000000 -s 2000000 -a 1 -p 0"_s;
    QTest::newRow("transmit with space and repeat")
        << transmit << QStringList{u"-t"_s, u"/tmp/My Captures/b.c8"_s} + words(transmitTail)
        << tool + u"-t '/tmp/My Captures/b.c8' "_s + transmitTail;
    QTest::newRow("serial comes first")
        << edited(transmit, [](TransferSettings &s) { s.serialNumber = u"0000000000000000a1b2"_s; })
        << QStringList{u"-d"_s, u"0000000000000000a1b2"_s, u"-t"_s, u"/tmp/My Captures/b.c8"_s} +
               words(transmitTail)
        << tool + u"-d 0000000000000000a1b2 -t '/tmp/My Captures/b.c8' "_s + transmitTail;
    // Trimming covers Unicode blanks too: a no-break space, an ideographic space and an em space
    // surround this serial number.
    QTest::newRow("serial trimmed of spaces and tabs")
        << edited(receive,
                  [](TransferSettings &s) { s.serialNumber = u" \t\u00a0a1b2\u3000\u2003 "_s; })
        << words(u"-d a1b2 -r /tmp/a.c8 "_s + receiveTail)
        << tool + u"-d a1b2 -r /tmp/a.c8 "_s + receiveTail;
    // Nothing remains after trimming, so -d is left out altogether rather than passed with an
    // empty value.
    QTest::newRow("serial of blanks only")
        << edited(receive, [](TransferSettings &s) { s.serialNumber = u" \t\u202f\t "_s; })
        << words(u"-r /tmp/a.c8 "_s + receiveTail) << tool + u"-r /tmp/a.c8 "_s + receiveTail;
    // The leading space goes but the line break stays part of the serial number, and it makes the
    // displayed word need quotes.
    QTest::newRow("line breaks are not trimmed")
        << edited(receive, [](TransferSettings &s) { s.serialNumber = u" a1b2\n"_s; })
        << QStringList{u"-d"_s, u"a1b2\n"_s} + words(u"-r /tmp/a.c8 "_s + receiveTail)
        << tool + u"-d 'a1b2\n' -r /tmp/a.c8 "_s + receiveTail;
    QTest::newRow("filter between rate and amplifier")
        << edited(receive, [](TransferSettings &s) { s.basebandFilterMHz = 1.75; })
        << words(u"-r /tmp/a.c8 -l 16 -g 20 -f 100000000 -s 10000000 -b 1750000 -a 0 -p 0"_s)
        << tool + u"-r /tmp/a.c8 -l 16 -g 20 -f 100000000 -s 10000000 -b 1750000 -a 0 -p 0"_s;
    QTest::newRow("receive sample limit last")
        << edited(receive,
                  [](TransferSettings &s) {
                      s.limitSamples = true;
                      s.sampleCount = 1000;
                      s.antennaPowerEnabled = true;
                  })
        << words(u"-r /tmp/a.c8 -l 16 -g 20 -f 100000000 -s 10000000 -a 0 -p 1 -n 1000"_s)
        << tool + u"-r /tmp/a.c8 -l 16 -g 20 -f 100000000 -s 10000000 -a 0 -p 1 -n 1000"_s;
    // A negative correction is passed as a separate word after -C, and -n still comes last.
    QTest::newRow("correction after antenna power, before the limit")
        << edited(receive,
                  [](TransferSettings &s) {
                      s.frequencyCorrectionPPM = -3;
                      s.limitSamples = true;
                      s.sampleCount = 1000;
                  })
        << words(u"-r /tmp/a.c8 "_s + receiveTail + u" -C -3 -n 1000"_s)
        << tool + u"-r /tmp/a.c8 "_s + receiveTail + u" -C -3 -n 1000"_s;
    // The limit stays 1000 although the file is upsampled ×2: it counts samples played, not
    // samples in the original file.
    QTest::newRow("transmit sample limit last")
        << edited(transmit,
                  [](TransferSettings &s) {
                      s.limitSamples = true;
                      s.sampleCount = 1000;
                  })
        << QStringList{u"-t"_s, u"/tmp/My Captures/b.c8"_s} + words(transmitTail + u" -n 1000"_s)
        << tool + u"-t '/tmp/My Captures/b.c8' "_s + transmitTail + u" -n 1000"_s;
    // All three gains are set, but a transmit passes its own -x 47 and neither -l nor -g.
    QTest::newRow("gains of their own mode only")
        << edited(transmitFrom(u"/tmp/b.c8"_s),
                  [](TransferSettings &s) {
                      s.lnaGain = 40;
                      s.vgaGain = 62;
                      s.txVGAGain = 47;
                  })
        << words(u"-t /tmp/b.c8 -x 47 -f 100000000 -s 10000000 -a 0 -p 0"_s)
        << tool + u"-t /tmp/b.c8 -x 47 -f 100000000 -s 10000000 -a 0 -p 0"_s;
    // Neither the upsampling nor the repeat flag carries over to receiving: the rate stays 1000000
    // and there is no -R.
    QTest::newRow("receive at 1 MHz")
        << edited(receive,
                  [](TransferSettings &s) {
                      s.sampleRateMHz = 1;
                      s.repeatTransmit = true;
                  })
        << words(u"-r /tmp/a.c8 -l 16 -g 20 -f 100000000 -s 1000000 -a 0 -p 0"_s)
        << tool + u"-r /tmp/a.c8 -l 16 -g 20 -f 100000000 -s 1000000 -a 0 -p 0"_s;
    // A bare "-" means a standard stream to the tool, as in the monitor command, so a file of that
    // name is written as ./- to stay a file.
    QTest::newRow("receive into a file named -")
        << receiveInto(u"-"_s) << words(u"-r ./- "_s + receiveTail)
        << tool + u"-r ./- "_s + receiveTail;
    QTest::newRow("transmit from a file named -")
        << transmitFrom(u"-"_s) << words(u"-t ./- -x 0 -f 100000000 -s 10000000 -a 0 -p 0"_s)
        << tool + u"-t ./- -x 0 -f 100000000 -s 10000000 -a 0 -p 0"_s;
    // Unlike the serial number, the path keeps its outer spaces. The quotes in the displayed form
    // also keep a shell from splitting it.
    QTest::newRow("file path passed unchanged")
        << receiveInto(u" ~/--x.c8 "_s)
        << QStringList{u"-r"_s, u" ~/--x.c8 "_s} + words(receiveTail)
        << tool + u"-r ' ~/--x.c8 ' "_s + receiveTail;
    // A single-quoted shell word cannot contain an apostrophe, so the quotes are closed, an
    // escaped apostrophe is added and they are opened again. The argument list keeps the plain
    // name.
    QTest::newRow("apostrophe") << receiveInto(u"it's.c8"_s)
                                << words(u"-r it's.c8 "_s + receiveTail)
                                << tool + u"-r 'it'\\''s.c8' "_s + receiveTail;
    // An empty path still takes its place after -r; dropping it would make the tool read -l as the
    // file name.
    QTest::newRow("empty file") << receiveInto(QString())
                                << QStringList{u"-r"_s, QString()} + words(receiveTail)
                                << tool + u"-r '' "_s + receiveTail;
    QTest::newRow("tool path quoted")
        << edited(receive,
                  [](TransferSettings &s) {
                      s.executablePath = u"/Users/me/My Tools/hackrf_transfer"_s;
                  })
        << words(u"-r /tmp/a.c8 "_s + receiveTail)
        << u"'/Users/me/My Tools/hackrf_transfer' -r /tmp/a.c8 "_s + receiveTail;
}

void TestCommandLine::transferCommand()
{
    QFETCH(TransferSettings, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);

    QCOMPARE(orNone(transferArguments(settings)), arguments);
    QCOMPARE(displayCommand(settings).value_or(u"<none>"_s), command);
}

void TestCommandLine::monitorCommand_data()
{
    QTest::addColumn<TransferSettings>("settings");
    QTest::addColumn<QStringList>("arguments");

    const TransferSettings receive = receiveInto(u"/tmp/a.c8"_s);
    // "-r -" sends the samples to standard output in place of a file.
    QTest::newRow("defaults")
        << receive << (u"-r - -l 16 -g 20 -f 100000000 -s 10000000 -a 0 -p 0"_s).split(u' ');
    // The file name "-" and the limit of 1000 are set on purpose: the result must contain neither
    // ./- nor -n, while the serial number, gains and filter do come through.
    QTest::newRow("serial, gains, filter; never a file or a limit")
        << edited(receive,
                  [](TransferSettings &s) {
                      s.serialNumber = u"\ta1b2 "_s;
                      s.lnaGain = 32;
                      s.vgaGain = 14;
                      s.basebandFilterMHz = 5;
                      s.ampEnabled = true;
                      s.limitSamples = true;
                      s.sampleCount = 1000;
                      s.filePath = u"-"_s;
                  })
        << (u"-d a1b2 -r - -l 32 -g 14 -f 100000000 -s 10000000 -b 5000000 -a 1 -p 0"_s)
               .split(u' ');
}

void TestCommandLine::monitorCommand()
{
    QFETCH(TransferSettings, settings);
    QFETCH(QStringList, arguments);
    QCOMPARE(orNone(monitorArguments(settings)), arguments);
}

// One unusable value in the frequency, rate or filter is enough to lose the whole command. The
// three helpers each spoil one of them and leave the rest valid.
void TestCommandLine::noHertzCountGivesNoCommand_data()
{
    QTest::addColumn<TransferSettings>("settings");

    const TransferSettings receive = receiveInto(u"/tmp/a.c8"_s);
    const auto frequency = [&](double value) {
        return edited(receive, [=](TransferSettings &s) { s.frequencyMHz = value; });
    };
    const auto rate = [&](double value) {
        return edited(transmitFrom(u"/tmp/b.c8"_s),
                      [=](TransferSettings &s) { s.sampleRateMHz = value; });
    };
    const auto filter = [&](double value) {
        return edited(receive, [=](TransferSettings &s) { s.basebandFilterMHz = value; });
    };
    QTest::newRow("NaN frequency") << frequency(notANumber);
    QTest::newRow("infinite frequency") << frequency(infinity);
    // 1e13 MHz is 1e19 Hz, above the qint64 limit of about 9.22e18, although the double itself is
    // an ordinary number.
    QTest::newRow("enormous frequency") << frequency(1e13);
    QTest::newRow("NaN rate") << rate(notANumber);
    QTest::newRow("minus infinite rate") << rate(-infinity);
    QTest::newRow("rate rounding to 2^63") << rate(9223372036854.775807);
    QTest::newRow("NaN filter") << filter(notANumber);
    QTest::newRow("infinite filter") << filter(infinity);
    QTest::newRow("enormous filter") << filter(-1e300);
}

void TestCommandLine::noHertzCountGivesNoCommand()
{
    QFETCH(TransferSettings, settings);
    // The shared radio options are checked along with the commands, so a failure shows whether the
    // missing count was already noticed there.
    QCOMPARE(orNone(radioArguments(settings)), QStringList{u"<none>"_s});
    QCOMPARE(orNone(transferArguments(settings)), QStringList{u"<none>"_s});
    QCOMPARE(orNone(monitorArguments(settings)), QStringList{u"<none>"_s});
    QCOMPARE(displayCommand(settings).value_or(u"<none>"_s), u"<none>"_s);
}

void TestCommandLine::shellQuoting_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("shown");

    // Words a shell takes literally are shown without quotes. Letters, digits and combining marks
    // of any script belong here, not just ASCII.
    const QStringList bare{u"0"_s,
                           u"-f"_s,
                           u"/opt/local/bin/hackrf_transfer"_s,
                           u"a@b:c"_s,
                           u"a+b,c=d"_s,
                           u"_x.y"_s,
                           u"\u00e9t\u00e9"_s,      // precomposed accents
                           u"nai\u0308ve"_s,        // a combining mark
                           u"\u0661\u0662\u0663"_s, // Arabic-Indic digits
                           u"\u65e5\u672c"_s,       // CJK letters
                           u"\U0001D49C"_s};        // a letter outside the BMP
    for (const QString &word : bare)
        QTest::newRow(qPrintable(u"bare "_s + word)) << word << word;

    // From here on the words hold a character that is not in the bare set, so the whole word is
    // put in single quotes.
    QTest::newRow("space") << u"a b"_s << u"'a b'"_s;
    QTest::newRow("quote") << u"it's"_s << u"'it'\\''s'"_s;
    // Each apostrophe becomes '\'' inside the outer pair of quotes, so two of them give
    // ''\'''\'''.
    QTest::newRow("only quotes") << u"''"_s << u"''\\'''\\'''"_s;
    QTest::newRow("dollar") << u"$HOME"_s << u"'$HOME'"_s;
    QTest::newRow("asterisk") << u"*.c8"_s << u"'*.c8'"_s;
    // Unquoted, a shell would replace the leading ~ with the home folder, and the command shown
    // would name another file than the one used.
    QTest::newRow("tilde") << u"~/a.c8"_s << u"'~/a.c8'"_s;
    // Without the quotes an empty word would vanish from the command line and shift the words
    // after it.
    QTest::newRow("empty") << QString() << u"''"_s;
    QTest::newRow("tab") << u"a\tb"_s << u"'a\tb'"_s;
    // Double quotes and backslashes have no special meaning inside single quotes, so they are not
    // escaped.
    QTest::newRow("double quote and backslash") << u"\"a\\b\""_s << u"'\"a\\b\"'"_s;
    QTest::newRow("semicolon") << u"a;b"_s << u"'a;b'"_s;
    QTest::newRow("no-break space") << u"a\u00a0b"_s << u"'a\u00a0b'"_s;
    QTest::newRow("emoji") << u"\U0001F600"_s << u"'\U0001F600'"_s;
    // Built from a QChar because a string literal cannot name a surrogate code point. It is no
    // letter, so it is quoted, and it must come through unchanged.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << u"'"_s + QChar(0xd800) + u"'"_s;
}

void TestCommandLine::shellQuoting()
{
    QFETCH(QString, word);
    QFETCH(QString, shown);
    QCOMPARE(shellQuoted(word), shown);
}

// The real tool parses every option before it opens the radio, so an error about the
// radio means each argument was accepted. A serial number no radio has keeps it from
// ever reaching an attached one.
void TestCommandLine::realToolAcceptsArguments_data()
{
    QTest::addColumn<TransferSettings>("settings");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QString>("expectedError");

    // Applied last to each row, so it replaces the tool path of receiveInto() and adds a filter
    // and a limit. The blanks around the serial number must be trimmed on the way to the tool.
    const auto withRadioOptions = [](TransferSettings settings) {
        settings.executablePath = u"/usr/bin/hackrf_transfer"_s;
        settings.serialNumber = u" 00000000000000000000000000dead00\t"_s;
        settings.basebandFilterMHz = 1.75;
        settings.limitSamples = true;
        settings.sampleCount = 1000;
        return settings;
    };
    // A transmit needs an existing file to read, and this source file serves as one.
    const QString source = QFINDTESTDATA("tst_commandline.cpp");
    const QString noRadio = u"hackrf_open() failed"_s;

    QTest::newRow("receive") << withRadioOptions(
                                    edited(receiveInto(QDir::temp().filePath(u"capture.c8"_s)),
                                           [](TransferSettings &s) {
                                               s.lnaGain = 24;
                                               s.ampEnabled = true;
                                           }))
                             << false << noRadio;
    QTest::newRow("transmit") << withRadioOptions(edited(transmitFrom(source),
                                                         [](TransferSettings &s) {
                                                             s.repeatTransmit = true;
                                                             s.txVGAGain = 10;
                                                             s.antennaPowerEnabled = false;
                                                         }))
                              << false << noRadio;
    // Upsampled ×4, the rate handed over is 2 MHz, so the tool must not complain about a rate that
    // is too low.
    QTest::newRow("upsampled transmit")
        << withRadioOptions(
               edited(transmitFrom(source), [](TransferSettings &s) { s.sampleRateMHz = 0.5; }))
        << false << noRadio;
    // Monitoring streams to standard output; the correction goes to every command.
    QTest::newRow("monitor") << withRadioOptions(receiveInto(QString())) << true << noRadio;
    // Both ends of the allowed range and a value between them; the lowest also shows that the tool
    // reads a word starting with a minus as the value of -C.
    for (const qint64 ppm : {-maxFrequencyCorrectionPPM, qint64(7), maxFrequencyCorrectionPPM}) {
        const auto corrected = [ppm](TransferSettings &s) { s.frequencyCorrectionPPM = ppm; };
        // addRow() formats like printf, and the cast makes the argument match %lld.
        QTest::addRow("receive corrected by %lld ppm", qlonglong(ppm))
            << withRadioOptions(
                   edited(receiveInto(QDir::temp().filePath(u"capture.c8"_s)), corrected))
            << false << noRadio;
        QTest::addRow("transmit corrected by %lld ppm", qlonglong(ppm))
            << withRadioOptions(edited(transmitFrom(source), corrected)) << false << noRadio;
        QTest::addRow("monitor corrected by %lld ppm", qlonglong(ppm))
            << withRadioOptions(edited(receiveInto(QString()), corrected)) << true << noRadio;
    }
    // The control: an argument the tool refuses is told apart from a missing radio.
    QTest::newRow("receive below its minimum rate")
        << withRadioOptions(edited(receiveInto(QDir::temp().filePath(u"capture.c8"_s)),
                                   [](TransferSettings &s) { s.sampleRateMHz = 1; }))
        << false << u"argument error"_s;
}

void TestCommandLine::realToolAcceptsArguments()
{
    QFETCH(TransferSettings, settings);
    QFETCH(bool, monitor);
    QFETCH(QString, expectedError);

    // Machines without the tool skip the test rather than fail it.
    if (!QFile::exists(settings.executablePath))
        QSKIP("/usr/bin/hackrf_transfer is not installed (Debian package hackrf)");

    QProcess tool;
    // The words go straight to the process without a shell, so no quoting is involved.
    tool.start(settings.executablePath,
               (monitor ? monitorArguments(settings) : transferArguments(settings)).value());
    // False on a failed start as well as after 60 seconds without an exit; errorString() tells
    // which.
    QVERIFY2(tool.waitForFinished(60000), qPrintable(tool.errorString()));
    const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    // A refused argument and a missing radio both end with 1, so the error text below has to tell
    // them apart.
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(errors.contains(expectedError), qPrintable(errors));
    // Rows that expect the radio error must also be free of complaints about the arguments,
    // warnings included. The control row skips this, since a complaint is what it expects.
    if (expectedError != u"argument error"_s) {
        QVERIFY2(!errors.contains(u"argument error"_s), qPrintable(errors));
        QVERIFY2(!errors.contains(u"invalid option"_s), qPrintable(errors));
        QVERIFY2(!errors.contains(u"warning"_s), qPrintable(errors));
    }
    // The tool must stop before it creates its output, so the receive rows leave no capture
    // behind. A capture.c8 already in the temporary folder would fail this too.
    QVERIFY(!QFile::exists(QDir::temp().filePath(u"capture.c8"_s)));
}

// A QCoreApplication is enough here: QProcess needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
