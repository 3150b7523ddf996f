// qshost: the stand-in host as a program. Loads the add-on module and, with --demo, shows
// what it registered and how it followed the host's start-up and shutdown.

#include "AnalysisDemo.h"

#include <hostshell/Host.h>

#include <qor/KCommand.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostLog.h>
#include <qor/KListCommand.h>
#include <qor/KProxyCommand.h>
#include <qor/KxApplication.h>
#include <qor/KxCustomRibbonExLoader.h>
#include <qor/KxMainWindow.h>

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// The demo's functions share this one buffered stream, and runAnalysisDemo is given it too, so
// their lines keep their order. Text may stay in the buffer until flush is called.
QTextStream& out()
{
  static QTextStream stream(stdout);
  return stream;
}

// Builds one line: the id, the object's runtime class, for a proxy an arrow and its target's
// class, and a mark if disabled. The class name comes through the virtual metaObject, so a
// subclass shows its own name if it declares Q_OBJECT.
QString describe(const KCommand* command)
{
  QString line = command->id() + QStringLiteral("  ") + QString::fromLatin1(command->metaObject()->className());
  if (auto* proxy = qobject_cast<const KProxyCommand*>(command)) {
    line += QStringLiteral(" -> ");
    line += proxy->targetCommand() ? QString::fromLatin1(proxy->targetCommand()->metaObject()->className())
                                   : QStringLiteral("(no target)");
  }
  if (!command->isEnabled())
    line += QStringLiteral("  [disabled]");
  return line;
}

void printWindow(KxMainWindow* window)
{
  out() << "Commands of the main window:\n";
  for (KCommand* command : window->commands()->allCommands()) {
    out() << "  " << describe(command) << "\n";
    // Items of a list command are printed one level deeper; a list nested inside a list is not
    // opened further.
    if (auto* list = qobject_cast<KAbstractListCommand*>(command)) {
      for (KCommand* sub : list->subCommands())
        out() << "      " << describe(sub) << "\n";
    }
  }
  out() << "Ribbon reloads: " << window->getRibbonExLoader()->unloadCount() << " unload, "
        << window->getRibbonExLoader()->loadCount() << " load\n";
}

void printUsageEvents(const KDcInfoC* events)
{
  out() << "Usage events:\n";
  for (const KDcInfoC::Event& e : events->events()) {
    out() << "  " << e.name;
    QStringList keys = e.props.keys();
    // Sorting makes the order of the properties independent of the container that holds them.
    keys.sort();
    for (const QString& key : keys)
      out() << "  " << key << "=" << e.props.value(key);
    out() << "\n";
  }
}

// Takes the module through load, start-up, analysis, quit and unload, printing what can be
// observed at each stage. A failed load answers 1; otherwise the answer is the analysis's exit
// code, and the shutdown is shown even when the analysis failed.
int runDemo(Host& host, const QString& modulePath, const QStringList& files)
{
  out() << "Loading " << modulePath << "\n";
  if (!host.loadModule(modulePath)) {
    out() << "Cannot load the module: " << host.errorString() << "\n";
    out().flush();
    return 1;
  }
  out() << "Registered command classes:\n";
  for (const QString& name : KCommandFactory::registeredClassNames())
    out() << "  " << name << "\n";

  host.setCoreInited();
  host.finishPluginLoad();
  // Delivers what start-up has queued, so the figures printed below include its effects.
  host.processEvents();

  // translate returns the source text when no translation is found, so seeing "smart analysis"
  // here means that none was applied.
  out() << "Translation installed: " << QCoreApplication::translate("KxQsSmartAnalysisVote", "smart analysis") << "\n";
  out() << "Icon resource registered: " << (QFile::exists(QStringLiteral(":/icons/smartchart.svg")) ? "yes" : "no")
        << "\n";
  out() << "Data-service sinks (group 79): " << host.sinkCount(79) << "\n";
  out() << "Beautify tool installed: " << (host.app()->aiBeautifyTool() ? "yes" : "no") << "\n";
  printWindow(host.mainWindow());
  printUsageEvents(host.usageEvents());

  AnalysisDemoOptions analysis;
  // Only the first file is analysed; further ones are ignored.
  analysis.csvPath = files.isEmpty() ? QStringLiteral(TAVIO_DEMO_SAMPLE) : files.first();
  analysis.certScript = QStringLiteral(TAVIO_CERT_SCRIPT);
  out() << "\nAnalysis of " << analysis.csvPath << "\n";
  const int analysed = runAnalysisDemo(host, analysis, out());
  out().flush();

  // The module is still loaded here, so its code can react to aboutToQuit; the next line shows the
  // result.
  host.quit();
  out() << "After aboutToQuit: beautify tool " << (host.app()->aiBeautifyTool() ? "still installed" : "withdrawn")
        << ", data-service sinks " << host.sinkCount(79) << "\n";
  // The log is emptied first so that the count below covers only the commands unregistered during
  // the unload.
  KHostLog::clear();
  host.unloadModule();
  out() << "Unloaded: " << KHostLog::entries(QStringLiteral("unregisterCommand")).size()
        << " command classes unregistered, " << KCommandFactory::registeredClassNames().size() << " left\n";
  out().flush();
  return analysed;
}

} // namespace

int main(int argc, char** argv)
{
  // Options are read before the application exists: the settings store comes first.
  QStringList args;
  // QCoreApplication::arguments() needs an application object, so the arguments are converted by
  // hand. The program name stays first, because the parser skips that entry.
  for (int i = 0; i < argc; ++i)
    args.append(QString::fromLocal8Bit(argv[i]));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Stand-in spreadsheet host"));
  parser.addHelpOption();
  const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Settings directory."),
                                          QStringLiteral("dir"));
  const QCommandLineOption moduleOption(QStringLiteral("module"), QStringLiteral("Add-on module to load."),
                                        QStringLiteral("path"));
  const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Show what the module registers, then analyse a CSV file (default: the bundled sample)."));
  parser.addOptions({settingsOption, moduleOption, demoOption});
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("CSV file to analyse."), QStringLiteral("[FILE.csv]"));
  // parse only reports errors, whereas process would exit by itself and needs the application.
  // Exit code 2 stands for bad options, 1 for a module that did not load.
  if (!parser.parse(args)) {
    std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
    return 2;
  }
  // Help is answered before the Host exists, so it creates no settings directory and loads no
  // module.
  if (parser.isSet(QStringLiteral("help"))) {
    std::printf("%s", qPrintable(parser.helpText()));
    return 0;
  }

  // An option that was not given yields an empty string, which makes Host use a temporary settings
  // directory and its default module path.
  HostOptions options;
  options.settingsDir = parser.value(settingsOption);
  options.modulePath = parser.value(moduleOption);
  Host host(argc, argv, options);
  const QString modulePath = host.defaultModulePath();
  if (parser.isSet(demoOption))
    return runDemo(host, modulePath, parser.positionalArguments());

  if (!host.loadModule(modulePath)) {
    std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(modulePath), qPrintable(host.errorString()));
    return 1;
  }
  // Start-up follows the same order as in runDemo. Once exec returns, the Host destructor unloads
  // the module.
  host.setCoreInited();
  host.finishPluginLoad();
  return host.app()->exec();
}
