// SPDX-License-Identifier: MIT
#include "bench/floor_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

// Raw mode as the presenter enters it, then the bytes of each key in turn.
const char FloorMain[] = R"(
static void Put(const unsigned char* from, unsigned long count) {
  while (count > 0) {
    ssize_t written = write(1, from, count);
    if (written <= 0) return;
    from += written;
    count -= (unsigned long)written;
  }
}

int main(void) {
  struct termios saved, modes;
  if (tcgetattr(0, &saved) != 0) return 2;
  modes = saved;
  modes.c_iflag &= ~(tcflag_t)(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~(tcflag_t)(OPOST | ONLCR);
  modes.c_lflag &= ~(tcflag_t)(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &modes) != 0) return 2;
  Put(Bytes, Ends[0]);
  for (unsigned long k = 1; k < sizeof Ends / sizeof Ends[0]; ++k) {
    unsigned char key;
    if (read(0, &key, 1) != 1) break;
    Put(Bytes + Ends[k - 1], Ends[k] - Ends[k - 1]);
  }
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}
)";

void WriteSource(std::ofstream& out, const std::string& transcript,
                 const std::vector<size_t>& keyStarts) {
  // Writes the recorded bytes as a C array, then the table of where each piece ends, then the
  // fixed program text, which uses both by name and so must come last.
  out << "#include <termios.h>\n#include <unistd.h>\n\n";
  out << "static const unsigned char Bytes[" << transcript.size() + 1 << "] = {";
  for (size_t i = 0; i < transcript.size(); ++i) {
    // The inner cast matters where char is signed: byte 0xE2 would otherwise print as 4294967266
    // instead of 226.
    out << (i % 24 == 0 ? "\n  " : "")
        << static_cast<unsigned>(static_cast<unsigned char>(transcript[i])) << ",";
  }
  out << "0};\n";
  // Where the first screen and each key's bytes end.
  out << "static const unsigned long Ends[] = {";
  // The start of one key's bytes is the end of the piece before it. Starts of 500 and 520 in a
  // transcript of 900 bytes give 500, 520, 900: the first screen is bytes 0 to 499, the first key
  // sends 20 bytes and the second 380.
  for (size_t start : keyStarts) out << start << ", ";
  out << transcript.size() << "};\n" << FloorMain;
}

}  // namespace

bool MakeFloorProgram(const std::string& transcript, const std::vector<size_t>& keyStarts,
                      const std::string& compiler, const std::string& folder, std::string& program,
                      std::string& whyNot) {
  const std::string source = folder + "/floor_program.c";
  program = folder + "/floor_program";
  {
    // The stream lives in its own block so that it is closed, and its buffer written out, before
    // the compiler reads the file.
    std::ofstream out(source, std::ios::trunc);
    WriteSource(out, transcript, keyStarts);
    if (!out) {
      whyNot = "cannot write " + source;
      return false;
    }
  }
  std::vector<std::string> words = {compiler, "-O2", "-o", program, source};
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int status = -1;
  // The order of the tests matters: there is a child to wait for only after a successful spawn,
  // and an exit code only after a normal exit. The compiler may be a bare name, as posix_spawnp
  // searches PATH.
  if (posix_spawnp(&pid, compiler.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    whyNot = "the floor program did not compile with " + compiler + " (" + source + ")";
    return false;
  }
  return true;
}
