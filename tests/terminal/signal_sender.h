// SPDX-License-Identifier: MIT
#pragma once
// A signal sent to this process by another one, while this one waits.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

// Forks a sender that sends signalNumber to this process after 50 ms; the
// caller reaps it with waitpid once its wait is over.
inline pid_t SendSignalSoon(int signalNumber) {
  pid_t waiting = getpid();
  pid_t sender = fork();
  if (sender == 0) {
    usleep(50'000);
    kill(waiting, signalNumber);
    _exit(0);
  }
  return sender;
}
