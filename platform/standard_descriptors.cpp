// SPDX-License-Identifier: MIT
// A program started with stdin, stdout or stderr closed would get that
// number for the first file it opens, and its messages would go into it.
// A closed stdout is opened for reading only, so that whatever the program
// prints there fails as a write to a closed descriptor does (EBADF), and
// is reported, rather than vanishing into /dev/null as a success.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_services.h"

void OpenStandardDescriptors() {
  for (int wanted = 0; wanted <= 2; ++wanted) {
    if (fcntl(wanted, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one closed, so open lands on it.
    int descriptor = open("/dev/null", wanted == STDOUT_FILENO ? O_RDONLY : O_RDWR);
    if (descriptor >= 0 && descriptor != wanted) {
      dup2(descriptor, wanted);
      close(descriptor);
    }
  }
}
