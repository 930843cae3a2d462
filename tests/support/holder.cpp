/*
 * Forks a child that runs hold, reports the result as one byte, then blocks on a second pipe until
 * the destructor closes it and waits for the exit.
 */
#include "tests/support/holder.h"

#include <sys/wait.h>
#include <unistd.h>

Holder::Holder(const std::function<bool()>& hold) {
  int ready[2], release[2];
  EXPECT_EQ(pipe(ready), 0);
  EXPECT_EQ(pipe(release), 0);
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // While the child kept this end open, its read would never see end of file.
    close(release[1]);
    char ok = hold() ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char ok = 'n';
  EXPECT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  close(ready[0]);
}

Holder::~Holder() {
  close(release_);
  int status = 0;
  waitpid(pid_, &status, 0);
}
