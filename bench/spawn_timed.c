/* Runs one program as a whole process and reports what the system counted:
 *
 *   spawn_timed OUTPUT INPUT PROGRAM [ARG...]
 *
 * OUTPUT is "pipe" (standard output into a pipe that this program drains,
 * as a pager's reader would) or "null" (/dev/null); INPUT the file on
 * standard input. Standard error goes to /dev/null. Prints on its own
 * standard error: nanoseconds from before the start to after the end
 * (the draining included), the peak resident KiB, the exit status (128 +
 * the signal for one that killed it) and the bytes read from the pipe.
 *
 * Small and static on purpose: the peak that wait4 reports for a child
 * counts the memory of the process it was forked from, so a large parent
 * would add its own. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: spawn_timed pipe|null INPUT PROGRAM [ARG...]\n");
    return 2;
  }
  const int toPipe = strcmp(argv[1], "pipe") == 0;
  int out[2] = {-1, -1};
  if (toPipe && pipe(out) != 0)
    return 1;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = vfork();
  if (pid == 0) {
    int in = open(argv[2], O_RDONLY);
    int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0 || dup2(in, 0) < 0 ||
        dup2(toPipe ? out[1] : null, 1) < 0 || dup2(null, 2) < 0)
      _exit(127);
    if (toPipe) {
      close(out[0]);
      close(out[1]);
    }
    execv(argv[3], argv + 3);
    _exit(127);
  }
  if (pid < 0)
    return 1;
  long long bytes = 0;
  if (toPipe) {
    close(out[1]);
    static char buffer[1 << 16];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) != 0) {
      if (got > 0)
        bytes += got;
    }
    close(out[0]);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid)
    return 1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL +
                 (end.tv_nsec - start.tv_nsec);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fprintf(stderr, "%lld %ld %d %lld\n", ns, usage.ru_maxrss, code, bytes);
  return 0;
}
