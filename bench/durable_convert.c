/* The floor of a durable record made with the C library alone: the copies
 * that `ruvo -t 5` writes, converted from UTF-16 into UTF-8 with iconv(3),
 * each written under a temporary name, fsynced and renamed over its name,
 * the directory fsynced after the copies and again after the status file.
 *
 *   durable_convert DIRECTORY NAME=INPUT[,INPUT...] ...
 *
 * DIRECTORY and the missing directories above it are made (each fsynced
 * into its parent); every NAME is the conversion of its INPUTs one after
 * the other; a status file of two lines comes last. Exits non-zero, with a
 * message, on the first failure. */
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void die(const char* what, const char* path) {
  fprintf(stderr, "durable_convert: %s %s: %s\n", what, path, strerror(errno));
  exit(1);
}

static void syncPath(const char* path) {
  int fd = open(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0 || fsync(fd) != 0 || close(fd) != 0)
    die("cannot sync", path);
}

static void writeAll(int fd, const char* data, size_t size, const char* path) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      die("cannot write", path);
    data += written;
    size -= (size_t)written;
  }
}

/* Makes `path` and the directories above it, each synced into its parent. */
static void makeDirectories(char* path) {
  for (char* slash = strchr(path + 1, '/');; slash = strchr(slash + 1, '/')) {
    if (slash)
      *slash = '\0';
    if (mkdir(path, 0755) == 0) {
      char parent[4096 + 4];
      snprintf(parent, sizeof parent, "%s/..", path);
      syncPath(parent);
    } else if (errno != EEXIST) {
      die("cannot make", path);
    }
    if (!slash)
      return;
    *slash = '/';
  }
}

/* Converts the UTF-16 file `input` (its byte-order mark read, big-endian
 * without one) into UTF-8 on `out`. */
static void convert(const char* input, int out, const char* outPath) {
  iconv_t cd = iconv_open("UTF-8", "UTF-16");
  if (cd == (iconv_t)-1)
    die("no converter for", input);
  int in = open(input, O_RDONLY);
  if (in < 0)
    die("cannot open", input);
  static char bytes[1 << 16], converted[1 << 17];
  size_t kept = 0;
  for (;;) {
    ssize_t got = read(in, bytes + kept, sizeof bytes - kept);
    if (got < 0)
      die("cannot read", input);
    size_t left = kept + (size_t)got;
    char* source = bytes;
    char* target = converted;
    size_t room = sizeof converted;
    if (iconv(cd, &source, &left, &target, &room) == (size_t)-1 &&
        errno != EINVAL)
      die("cannot convert", input);
    writeAll(out, converted, (size_t)(target - converted), outPath);
    memmove(bytes, source, left);
    kept = left;
    if (got == 0)
      break;
  }
  close(in);
  iconv_close(cd);
}

/* Replaces `name` in `directory` with the conversion of `inputs` (a
 * list with commas), or with `text` where there are none. */
static void replace(const char* directory, const char* name, const char* inputs,
                    const char* text) {
  char path[4096], temporary[4096];
  snprintf(path, sizeof path, "%s/%s", directory, name);
  snprintf(temporary, sizeof temporary, "%s/.%s.%ld", directory, name,
           (long)getpid());
  int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0)
    die("cannot create", temporary);
  if (inputs) {
    char list[8192];
    snprintf(list, sizeof list, "%s", inputs);
    for (char* input = strtok(list, ","); input; input = strtok(NULL, ","))
      convert(input, out, temporary);
  } else {
    writeAll(out, text, strlen(text), temporary);
  }
  if (fsync(out) != 0 || close(out) != 0)
    die("cannot sync", temporary);
  if (rename(temporary, path) != 0)
    die("cannot rename", temporary);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr,
            "usage: durable_convert DIRECTORY NAME=INPUT[,INPUT...]...\n");
    return 2;
  }
  char directory[4096];
  snprintf(directory, sizeof directory, "%s", argv[1]);
  makeDirectories(directory);
  for (int i = 2; i < argc; ++i) {
    char* equals = strchr(argv[i], '=');
    if (!equals) {
      fprintf(stderr, "durable_convert: not NAME=INPUT: %s\n", argv[i]);
      return 2;
    }
    *equals = '\0';
    replace(directory, argv[i], equals + 1, NULL);
  }
  syncPath(directory);
  char status[128];
  time_t now = time(NULL);
  strftime(status, sizeof status, "#%a %b %d %H:%M:%S %Z %Y\nStatus=9\n",
           localtime(&now));
  replace(directory, "status.dat", NULL, status);
  syncPath(directory);
  return 0;
}
