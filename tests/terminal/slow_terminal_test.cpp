// SPDX-License-Identifier: MIT
// The presenter on a pseudo-terminal whose reader falls behind, in a child
// process of its own: a frame that the terminal has not begun to take is
// overtaken by the newest screen instead of waiting in a queue, so the
// reader gets the newest screen once it reads again; and a Ctrl-C typed
// while the terminal takes nothing still ends the program at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "terminal/frame_encoder.h"
#include "terminal/presenter.h"
#include "terminal/terminal.h"
#include "tests/terminal/emulated_terminal.h"

namespace {

constexpr const char* TerminalType = "xterm-256color";
// Far more than the pseudo-terminal holds (some 20 kB): each screen is
// new in every cell, a frame of about 2 kB.
constexpr int ScreenCount = 200;

// Screen `number`: every glyph moved on by one from the screen before, the
// colours of each row too.
void DrawNumberedScreen(int number) {
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      ScreenCells[row][column] = {static_cast<uint8_t>('A' + (row * 7 + column + number) % 26),
                                  static_cast<uint8_t>((row + number) % 15 + 1)};
    }
  }
  MoveCursor(1, 1);
  SetCursorShape(0x20, 0);  // hidden
  ++ScreenChangeCount;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits up to ms for a byte on fd; returns it, or -1.
int ByteFrom(int fd, int ms) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  if (poll(&ready, 1, ms) <= 0 || read(fd, &byte, 1) != 1) return -1;
  return static_cast<unsigned char>(byte);
}

void Tell(int fd, char byte) {
  if (write(fd, &byte, 1) != 1) _exit(90);
}

// The program's side: the presenter on the pseudo-terminal's slave as its
// standard input and output, then `run` with its exit code as the child's.
struct Child {
  pid_t pid = -1;
  int master = -1;
  // What the child says: 'f' all drawn and the terminal full ('d' drawn
  // and all taken, which makes no test), 'e' all sent.
  int report = -1;
  int goAhead = -1;  // 'q' from the test: the child may end
};

int reportFd = -1;
int goAheadFd = -1;

Child StartChild(void (*run)()) {
  Child child;
  int slave = -1;
  winsize size{};
  size.ws_row = ScreenRows;
  size.ws_col = ScreenColumns;
  int toTest[2];
  int toChild[2];
  if (openpty(&child.master, &slave, nullptr, nullptr, &size) != 0 || pipe(toTest) != 0 ||
      pipe(toChild) != 0)
    return child;
  child.pid = fork();
  if (child.pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    close(child.master);
    reportFd = toTest[1];
    goAheadFd = toChild[0];
    setenv("TERM", TerminalType, 1);
    std::string whyNot;
    if (!StartTerminal(whyNot)) _exit(91);
    _exit(RunProgram(run));
  }
  close(slave);
  close(toTest[1]);
  close(toChild[0]);
  child.report = toTest[0];
  child.goAhead = toChild[1];
  return child;
}

// The exit code of the child, or -1 when it is not gone within ms (it is
// killed then).
int EndOf(Child& child, int ms) {
  int status = 0;
  for (int64_t end = NowMs() + ms; NowMs() < end;) {
    if (waitpid(child.pid, &status, WNOHANG) == child.pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(5000);
  }
  kill(child.pid, SIGKILL);
  waitpid(child.pid, &status, 0);
  return -1;
}

// Everything the terminal has been sent, read until the child says all is
// sent and nothing more comes.
std::string ReadAll(const Child& child) {
  std::string bytes;
  bool allSent = false;
  for (int64_t end = NowMs() + 10'000; NowMs() < end;) {
    pollfd fds[2] = {{child.master, POLLIN, 0}, {child.report, POLLIN, 0}};
    int ready = poll(fds, 2, allSent ? 200 : 1000);
    if (ready == 0 && allSent) break;
    if ((fds[0].revents & POLLIN) != 0) {
      char buffer[4096];
      ssize_t got = read(child.master, buffer, sizeof buffer);
      if (got > 0) bytes.append(buffer, static_cast<size_t>(got));
    }
    if ((fds[1].revents & POLLIN) != 0 && ByteFrom(child.report, 0) == 'e') allSent = true;
  }
  return bytes;
}

// Every screen drawn at once, as fast as keys could make them, while
// nobody reads.
void DrawEveryScreen() {
  for (int number = 0; number < ScreenCount; ++number) {
    DrawNumberedScreen(number);
    ShowScreenNow();
  }
  Tell(reportFd, OutputPending(TerminalPresenter().output) ? 'f' : 'd');
}

// The child of the overtaken frames: when the reader reads again, it goes
// on until the terminal has taken everything.
void DrawWhileNobodyReads() {
  DrawEveryScreen();
  for (int64_t end = NowMs() + 10'000; NowMs() < end;) {
    NapForInput(20);
    ShowScreenNow();
    if (!OutputPending(TerminalPresenter().output)) break;
  }
  Tell(reportFd, 'e');
  ByteFrom(goAheadFd, 10'000);
}

TEST(SlowTerminal, AFrameNotBegunIsOvertakenByTheNewestScreen) {
  Capabilities caps;
  std::string whyNot;
  ASSERT_TRUE(LoadCapabilities(TerminalType, caps, whyNot)) << whyNot;
  // What the frames would come to, were each sent in turn.
  size_t everyFrame = 0;
  ShownTerminal shown;
  ModelScreen newest;
  for (int number = 0; number < ScreenCount; ++number) {
    DrawNumberedScreen(number);
    newest = KeepModelScreen();
    std::string frame;
    EncoderCaches made;
    EncodeFrame(caps, made, Frame{newest.cells, 0, 0, false, false}, shown, frame);
    everyFrame += frame.size();
  }

  Child child = StartChild(DrawWhileNobodyReads);
  ASSERT_GT(child.pid, 0);
  ASSERT_EQ(ByteFrom(child.report, 10'000), 'f') << "the terminal is full";
  std::string bytes = ReadAll(child);
  Tell(child.goAhead, 'q');
  EXPECT_EQ(EndOf(child, 5000), 0);

  Emulator emulator;
  emulator.Feed(bytes);
  EXPECT_EQ(Differences(emulator, newest, caps), "") << "the newest screen is shown";
  EXPECT_LT(bytes.size(), everyFrame / 4)
      << "sent " << bytes.size() << " bytes of the " << everyFrame << " of every frame";
}

// The child of the Ctrl-C: the terminal filled and left full, then a wait
// for keys, as at any screen of the program.
void DrawThenWaitForKeys() {
  DrawEveryScreen();
  for (;;) ReadKey();
}

TEST(SlowTerminal, CtrlCEndsTheProgramWhileTheTerminalTakesNothing) {
  Child child = StartChild(DrawThenWaitForKeys);
  ASSERT_GT(child.pid, 0);
  ASSERT_EQ(ByteFrom(child.report, 10'000), 'f') << "the terminal is full";
  const char ctrlC = 3;
  ASSERT_EQ(write(child.master, &ctrlC, 1), 1);
  int64_t typed = NowMs();
  // The end gives the stalled terminal one second for the restore.
  EXPECT_EQ(EndOf(child, 2500), 255);
  EXPECT_LT(NowMs() - typed, 2000);
  close(child.master);
}

}  // namespace
