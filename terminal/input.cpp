// SPDX-License-Identifier: MIT
// The keyboard from the terminal: raw bytes read, decoded into PC key
// codes. Waiting naps in read() itself (ReadOrWake), or in poll()
// (WaitForEvents) while the decoder holds the start of a sequence or a frame
// is still being sent, so it costs no processor; a signal ends the nap,
// however it lands, and is acted on here.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/exit_codes.h"
#include "platform/key_codes.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "terminal/keys.h"
#include "terminal/presenter.h"
#include "terminal/signals.h"
#include "terminal/waits.h"

namespace {

// The terminal is gone: end at once, saving nothing and writing nothing more
// to it. Never read again, so a dead terminal cannot make the loop spin.
[[noreturn]] void EndOnHangup() {
  TerminalPresenter().gone = true;
  EndProgram(ExitHangup);
}

// A SIGHUP comes when the terminal goes away, but anyone may send one: then
// the terminal is still there and is given back like on any other signal.
bool TerminalHungUp() {
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&terminal, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready < 0 || (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// True when the program was stopped or went on after a stop: what a wait
// saw before that is stale.
bool ActOnSignals(Presenter& p) {
  if (HangupSignalled != 0) {
    if (TerminalHungUp()) EndOnHangup();
    EndProgram(ExitHangup);
  }
  if (EndingSignal != 0) EndProgram(ExitCodeOfSignal(EndingSignal));
  bool stopped = SuspendSignalled != 0 || ContinueSignalled != 0;
  if (SuspendSignalled != 0) {
    SuspendSignalled = 0;
    SuspendTerminal(p);
  }
  if (ContinueSignalled != 0) {
    ContinueSignalled = 0;
    ResumeTerminal(p);
  }
  if (ResizeSignalled != 0) BringTerminalUpToDate(p);
  return stopped;
}

// A click on a cell of the 80 x 25 screen, which stands at the terminal's
// top-left (from its row 2 while a 24-row terminal shows rows 2-25); false
// for a cell outside it.
bool QueueClick(const DecodedKey& key) {
  int row = key.row + TerminalPresenter().firstRowShown;
  if (key.column < 1 || key.column > ScreenColumns || key.row < 1 || row > ScreenRows) return false;
  QueueKeyEvent({KeyKind::Click, 0, static_cast<uint8_t>(key.column), static_cast<uint8_t>(row)});
  return true;
}

// Puts a decoded key in the keyboard's queue; false when it goes nowhere.
// A paste brings characters: a key without one in it is dropped.
bool QueueDecoded(const DecodedKey& key) {
  switch (key.kind) {
    case DecodedKind::Key:
      if (key.extended) {
        QueueExtendedKey(key.code);
      } else {
        QueueKeyCode(key.code);
      }
      return true;
    case DecodedKind::Pasted:
      if (key.extended) return false;
      QueueKeyEvent({KeyKind::Pasted, key.code, 0, 0});
      return true;
    case DecodedKind::Click: return QueueClick(key);
    case DecodedKind::WheelBack: QueueKeyEvent({KeyKind::WheelBack, 0, 0, 0}); return true;
    case DecodedKind::WheelForward: QueueKeyEvent({KeyKind::WheelForward, 0, 0, 0}); return true;
  }
  return false;
}

void TakeKey(DecodedKey key) {
  Presenter& p = TerminalPresenter();
  NoteKeyTyped();  // activity even when the key goes no further
  // Typed, not pasted: Ctrl-C is Ctrl-Break, Ctrl-Z the suspend key, as the
  // terminal would have them if its own signal keys were on.
  bool typed = key.kind == DecodedKind::Key && !key.extended;
  if (typed && key.code == CtrlC) p.ctrlBreakTyped = true;
  if (typed && key.code == CtrlZ && !p.ctrlBreakTyped) {
    SuspendAsTheTerminalWould();
    return;
  }
  if (p.ctrlBreakTyped || !ScreenFits(p.size)) return;  // keys behind the size notice are lost
  if (QueueDecoded(key)) p.keyArrived = true;
}

constexpr size_t ReadMost = 256;

void TakeBytes(Presenter& p, const uint8_t* bytes, ssize_t count) {
  DecodeTerminalBytes(p.keys, bytes, static_cast<size_t>(count), MonotonicMs(), TakeKey);
  if (p.ctrlBreakTyped) EndProgram(ExitCtrlBreak);
}

void ReadInput(Presenter& p) {
  uint8_t bytes[ReadMost];
  ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) EndOnHangup();  // end of file or EIO: nobody types any more
  TakeBytes(p, bytes, count);
}

// While the terminal has not taken the last frame, the wait loop also
// waits for it to take more (a descriptor of -1 is not watched).
pollfd OutputWait(const Presenter& p) {
  return pollfd{OutputPending(p.output) ? p.output.fd : -1, POLLOUT, 0};
}

// The terminal takes bytes again: the rest of the frame goes, then the
// newest screen, if it changed meanwhile.
void TakeOutputTurn(Presenter& p, const pollfd& output) {
  if ((output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) EndOnHangup();
  if ((output.revents & POLLOUT) != 0) BringTerminalUpToDate(p);
}

// Waits for input until the deadline, or until the held start of a
// sequence is due to be settled, whichever is first.
int NapMs(const KeyDecoder& keys, int64_t now, int64_t deadline) {
  int64_t nap = deadline - now;
  if (nap < 0) nap = 0;
  int64_t settle = KeyDecoderWaitMs(keys, now);
  if (settle >= 0 && settle < nap) nap = settle;
  return static_cast<int>(nap);
}

// What is left of a nap that ends at deadline (ElapsedClockMs), for poll().
bool LeaveToPoll(int32_t& napMs, int64_t deadline) {
  int64_t left = deadline - ElapsedClockMs();
  napMs = static_cast<int32_t>(left < 0 ? 0 : left);
  return false;
}

// The wait of nearly every key: nothing held back by the decoder, nothing
// left to send, so the wait is the read itself (ReadOrWake). True when it
// is over (a key arrived or the nap ran out); false when poll() is to take
// the rest, napMs then what is left of the nap.
bool WaitInRead(Presenter& p, int64_t napStart, int32_t& napMs) {
  if (napMs <= 0 || SettableClockInUse() || !ReadWaitsUsable()) return false;
  int64_t deadline = napStart + napMs;
  uint8_t bytes[ReadMost];
  for (;;) {
    ActOnSignals(p);
    if (p.keys.heldCount != 0 || OutputPending(p.output)) break;
    ReadWoken woken = ReadOrWake(bytes, sizeof bytes, deadline);
    switch (woken.end) {
      case ReadEnd::Bytes:
        // A signal whose handler ran as the read returned goes first too.
        ActOnSignals(p);
        TakeBytes(p, bytes, woken.count);
        if (p.keyArrived) return true;
        break;
      case ReadEnd::NapOver: return true;
      case ReadEnd::Gone: EndOnHangup();
      case ReadEnd::Signalled:
      case ReadEnd::Interrupted: break;
      case ReadEnd::Unusable: return LeaveToPoll(napMs, deadline);
    }
  }
  return LeaveToPoll(napMs, deadline);
}

void PollTerminal(int32_t timeoutMs) {
  Presenter& p = TerminalPresenter();
  // The nap counts from its call, as the watchdog reckoned it (the same
  // nap then sets the same deadline again, which needs no new timer).
  int64_t napStart = ElapsedClockMs();
  BringTerminalUpToDate(p);
  p.keyArrived = false;
  if (WaitInRead(p, napStart, timeoutMs)) return;
  int64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    ActOnSignals(p);
    int64_t now = MonotonicMs();
    SettleKeyDecoder(p.keys, now, TakeKey);
    if (p.keyArrived) return;
    bool lastTurn = now >= deadline;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, OutputWait(p)};
    Woken woken = WaitForEvents(fds, 2, NapMs(p.keys, now, deadline));
    // A signal goes before the input: a size change that came before a key
    // is taken in before the key is read (even one whose handler ran as the
    // wait returned, too late to be seen by it).
    if (woken.signalled || ActOnSignals(p)) continue;
    int ready = woken.ready;
    if (ready < 0) {
      EndOnHangup();
    } else if (ready > 0) {
      TakeOutputTurn(p, fds[1]);
      if (fds[0].revents == 0) continue;
      if ((fds[0].revents & POLLIN) == 0) EndOnHangup();  // POLLHUP, POLLERR, POLLNVAL
      ReadInput(p);
    } else if (lastTurn) {
      return;
    }
  }
}

void SleepTerminal(int32_t ms) {
  Presenter& p = TerminalPresenter();
  BringTerminalUpToDate(p);
  int64_t deadline = MonotonicMs() + ms;
  for (;;) {
    ActOnSignals(p);
    int64_t left = deadline - MonotonicMs();
    if (left <= 0) return;
    // No events asked for: input stays unread, only a hangup or an error
    // (always reported) or a signal ends the nap early.
    pollfd fds[2] = {{STDIN_FILENO, 0, 0}, OutputWait(p)};
    int ready = WaitForEvents(fds, 2, static_cast<int>(left)).ready;
    if (ready < 0) EndOnHangup();
    if (ready == 0) continue;
    TakeOutputTurn(p, fds[1]);
    if (fds[0].revents != 0) EndOnHangup();
  }
}

void PresentNow() { BringTerminalUpToDate(TerminalPresenter()); }

}  // namespace

InputBackend TerminalInputBackend(Presenter& p) {
  const GlyphOutput& glyphs = p.caps.glyphs;
  p.keys.singleByteSet = glyphs.utf8 ? nullptr : glyphs.typedBytes;
  p.keys.mouseReports = p.modes.mouse;
  return InputBackend{PollTerminal, SleepTerminal, PresentNow};
}
