// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own command line: --help, --version, and one capture to open.
#include "ui/shell/AppCommandLine.h"

#include "TidewellVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help and exit."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Show the version and exit."_s};

    Parser()
    {
        // "-reverse" is one of Qt's options, not -r -e -v…
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version});
        parser.addPositionalArgument(
            QCoreApplication::translate("AppCommandLine", "FILE"),
            u"A capture to open: it is shown in a capture view of its own and "
            "becomes the file to transmit (C8, C16, cu8, cf32, or SigMF metadata "
            "for its recording)."_s,
            u"[FILE]"_s);
        parser.setApplicationDescription(
            u"Desktop front end for the HackRF software-defined radio.\n"
            "\n"
            "Tidewell turns one form (mode, file, device, frequency, sample rate, filter,\n"
            "amplifier, antenna power, gains, sample limit) into a hackrf_transfer command,\n"
            "runs the tool, shows its output and stops it on request. It records I/Q\n"
            "captures with a settings file beside them and an optional 16-bit copy,\n"
            "transmits 8- and 16-bit files, and shows the signal level live while the\n"
            "gains are set.\n"
            "\n"
            "The form is saved on every change in the user's preferences\n"
            "(~/.config/Tidewell/Tidewell.conf on Linux). hackrf_transfer is looked for\n"
            "in /opt/homebrew/bin, /usr/local/bin, /opt/local/bin and /usr/bin, in that\n"
            "order; another location can be set in the settings window. Tidewell also\n"
            "takes the options every Qt application takes, such as -platform and -style."_s);
    }
};

void print(const QString &text)
{
    // The converted bytes live until the end of this statement, long enough for fputs, which adds
    // no newline of its own.
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

// The options Qt's GUI and widget applications take for themselves, so that a check made
// before they exist knows them.
void addQtOptions(QCommandLineParser &parser)
{
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
          "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry",
          "name", "title", "visual", "style", "stylesheet"})
        parser.addOption({QString::fromLatin1(name), {}, u"value"_s});
    for (const char *name : {"reverse", "nograb", "dograb", "widgetcount", "sync"})
        parser.addOption({QString::fromLatin1(name), {}});
}

// Why no window can open, when the window system Qt would use needs a display that is not
// there: Qt would abort in its connection instead of saying so.
std::optional<QString> missingDisplay(const QCommandLineParser &parser)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString platform = parser.isSet(u"platform"_s) ? parser.value(u"platform"_s)
                                                         : qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool needsDisplay =
        platform.isEmpty() || platform.startsWith(u"xcb") || platform.startsWith(u"wayland");
    if (needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !parser.isSet(u"display"_s))
        return u"no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
               "start it in a desktop session, or with -platform offscreen to try it without "
               "one"_s;
#else
    Q_UNUSED(parser)
#endif
    return std::nullopt;
}

} // namespace

std::optional<int> answerInformationRequest(int argc, char **argv)
{
    // A core application only, so that no display is needed to answer.
    int count = argc;
    const QCoreApplication application(count, argv);
    // Help is given wherever it is asked for.
    Parser options;
    options.parser.parse(QCoreApplication::arguments());
    if (options.parser.isSet(options.help)) {
        // The usage line names the command, not the path it was started by; Qt's own
        // options are Qt's to list.
        QString text = options.parser.helpText();
        text.replace(QRegularExpression(u"^Usage: \\S+"_s), u"Usage: tidewell"_s);
        print(text);
        return 0;
    }
    // Qt's own options are known here too, so that what is left is Tidewell's.
    Parser checked;
    addQtOptions(checked.parser);
    const bool parsed = checked.parser.parse(QCoreApplication::arguments());
    std::optional<QString> problem;
    if (!parsed) {
        problem = checked.parser.errorText();
    } else if (checked.parser.isSet(checked.version) &&
               !checked.parser.positionalArguments().isEmpty()) {
        // Asked for alone: anything beside it is a mistake worth saying.
        problem = QCoreApplication::translate(
                      "AppCommandLine", "--version takes no other argument, but was given: ") +
                  checked.parser.positionalArguments().join(u' ');
    } else if (checked.parser.isSet(checked.version)) {
        print(u"tidewell " TIDEWELL_VERSION "\n" TIDEWELL_VERSION_NOTICE ""_s);
        return 0;
    } else if (const Result<void> files = // "--": a file may be named like an option
               checkLeftoverArguments(QStringList{QCoreApplication::arguments().first(), u"--"_s} +
                                      checked.parser.positionalArguments());
               !files) {
        problem = files.error();
    }
    // Refused here, before a window system is asked for: without a display Qt would abort
    // before saying what was wrong.
    if (problem) {
        std::fprintf(stderr, "tidewell: %s\nTry 'tidewell --help' for more information.\n",
                     qPrintable(*problem));
        return 1;
    }
    if (const std::optional<QString> missing = missingDisplay(checked.parser)) {
        std::fprintf(stderr, "tidewell: %s\n", qPrintable(*missing));
        return 1;
    }
    return std::nullopt;
}

Result<void> checkLeftoverArguments(const QStringList &arguments)
{
    Parser options;
    if (!options.parser.parse(arguments))
        return Failure(options.parser.errorText());
    const QStringList files = options.parser.positionalArguments();
    if (files.size() > 1)
        return Failure(QCoreApplication::translate(
                           "AppCommandLine", "Tidewell opens one file at a time, but was given: %1")
                           .arg(files.join(u' ')));
    if (files.size() == 1) {
        const QFileInfo file(files.first());
        if (!file.exists())
            return Failure(QCoreApplication::translate("AppCommandLine", "%1: no such file")
                               .arg(files.first()));
        if (!file.isFile())
            return Failure(
                QCoreApplication::translate("AppCommandLine", "%1: not a file").arg(files.first()));
    }
    return {};
}

std::optional<QString> fileArgument(const QStringList &arguments)
{
    Parser options;
    if (!options.parser.parse(arguments) || options.parser.positionalArguments().size() != 1)
        return std::nullopt;
    return QFileInfo(options.parser.positionalArguments().first()).absoluteFilePath();
}
