// kytcfg: the configurator of the Kytheran script, run in the folder that
// holds the script's files.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_menu.h"
#include "console/watchdog.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "terminal/terminal.h"

namespace {

const char HelpText[] = "Usage: kytcfg [--help | --version]\n"
                        "\n"
                        "Edits the Kytheran script's files in the current folder: KYT.CFG,\n"
                        "KYT.SPL, KYT.PVP, the movement file named in KYT.CFG and RELOG.KYT,\n"
                        "with help lines from KYT.HLP. Needs a terminal of at least 80 x 25.\n"
                        "Changes are written back when you quit from the main menu.\n"
                        "\n"
                        "Exit codes: 0 done (also after \"Time expired!\"), 1 a required file is\n"
                        "missing, 2 bad usage or no terminal, 255 Ctrl-C, 143 SIGTERM, 129 the\n"
                        "terminal went away (these three save nothing), other numbers a file\n"
                        "error (2 not found, 3 path not found, 5 access denied, 100 disk read\n"
                        "error, 101 disk write error).\n";

int Usage(const char* argument) {
  std::fprintf(stderr, "kytcfg: unknown argument '%s'\nUsage: kytcfg [--help | --version]\n",
               argument);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  if (argc > 2) return Usage(argv[2]);
  if (argc == 2) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::fputs(HelpText, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("kytcfg %s\n", KYTCFG_VERSION);
      return 0;
    }
    return Usage(argv[1]);
  }
  std::string whyNot;
  if (!StartTerminal(whyNot)) {
    std::fprintf(stderr, "kytcfg: %s\n", whyNot.c_str());
    return 2;
  }
  InitConsole();
  int exitCode = RunProgram(RunConfigurator);
  if (RunErrorNumber != 0) std::fprintf(stderr, "%s\n", RunErrorReport().c_str());
  return exitCode;
}
